#include "tasks/task_github_issue_section.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "repositories/github_repository.h"
#include "repositories/repositories.h"
#include "tasks/detail_block.h"
#include "tasks/github_address.h"
#include "tasks/github_section_parts.h"
#include "tasks/section_failure.h"
#include "tasks/task_github_issue_view_model.h"
#include "ui/binding.h"
#include "ui/palette.h"
#include "ui/spinner.h"
#include "ui/symbol_view.h"

namespace velmora {

using namespace Qt::StringLiterals;

TaskGitHubIssueSection::TaskGitHubIssueSection(QUuid taskId, QWidget* parent, std::shared_ptr<GitHubRepositoring> repository)
    : Themed(parent), taskId_(taskId) {
    const GitHubSectionStyle& s = GitHubSectionStyle::regular;
    viewModel_ = new TaskGitHubIssueViewModel(repository ? std::move(repository) : Repositories::current().github, this);

    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(s.spacing));
    linked_ = new QWidget(content);
    new QVBoxLayout(linked_);
    linked_->layout()->setContentsMargins(0, 0, 0, 0);
    linked_->layout()->setSpacing(int(s.spacing));
    stack->addWidget(linked_);

    unlinked_ = new QWidget(content);
    auto* without = new QVBoxLayout(unlinked_);
    without->setContentsMargins(0, 0, 0, 0);
    without->setSpacing(int(s.spacing));
    without->addWidget(new DetailEmpty(
        u"Open this task as a GitHub issue, or paste one you already have. From then on the two stay in step."_s, unlinked_));
    auto* input = new QHBoxLayout;
    field_ = new SectionField(u"Pick a repository, or paste an issue link"_s, unlinked_);
    spinner_ = new Spinner(unlinked_, SpinnerStyle::mini);
    spinner_->setColor(ShellPalette::muted);
    linkButton_ = new QPushButton(u"Link"_s, unlinked_);
    input->addWidget(field_, 1);
    input->addWidget(spinner_);
    input->addWidget(linkButton_);
    without->addLayout(input);
    repoList_ = new QWidget(unlinked_);
    auto* list = new QVBoxLayout(repoList_);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(2);
    without->addWidget(repoList_);
    stack->addWidget(unlinked_);

    block_ = new DetailBlock(u"Issue"_s, nullptr, content, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(block_);

    connect(field_, &QLineEdit::returnPressed, this, &TaskGitHubIssueSection::submitLink);
    connect(linkButton_, &QPushButton::clicked, this, &TaskGitHubIssueSection::submitLink);
    connect(field_, &QLineEdit::textChanged, this, [this] {
        sync();
        syncRepoList();
    });
    connect(field_, &SectionField::focusChanged, this, &TaskGitHubIssueSection::setFieldFocused);

    bindSync(this, viewModel_, [this] { sync(); }, &TaskGitHubIssueViewModel::linkChanged,
             &TaskGitHubIssueViewModel::isLoadingChanged, &TaskGitHubIssueViewModel::isBusyChanged,
             &TaskGitHubIssueViewModel::isLoadingReposChanged);
    bindSync(this, viewModel_, [this] { syncRepoList(); }, &TaskGitHubIssueViewModel::reposChanged);
    showFailuresOf(this, viewModel_);
}

TaskGitHubIssueSection::~TaskGitHubIssueSection() = default;

void TaskGitHubIssueSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setTaskId(taskId_);
}

void TaskGitHubIssueSection::setTaskId(QUuid taskId) {
    taskId_ = taskId;
    QPointer<TaskGitHubIssueViewModel> model(viewModel_);
    loadTask_.start(QVariant::fromValue(taskId_), [model, taskId](CancellationToken token) -> QCoro::Task<void> {
        if (model) co_await model->load(taskId, token);
    });
}

void TaskGitHubIssueSection::setFieldFocused(bool focused) {
    if (fieldFocused_ == focused) return;
    fieldFocused_ = focused;
    QPointer<TaskGitHubIssueViewModel> model(viewModel_);
    // Keyed by the focus: losing it cancels a fetch still running.
    reposTask_.start(QVariant(focused), [model, focused](CancellationToken token) -> QCoro::Task<void> {
        if (focused && model) co_await model->loadRepos(token);
    });
    syncRepoList();
}

TaskGitHubIssueSection::StateLook TaskGitHubIssueSection::stateLook(const GitHubIssueLink& link) {
    if (link.state == GitHubIssueState::open) return {u"smallcircle.filled.circle"_s, ShellPalette::success, u"Open"_s};
    const QString symbol = link.isCompleted() ? u"checkmark.circle.fill"_s : u"slash.circle"_s;
    if (link.stateReason == u"not_planned"_s) return {symbol, ShellPalette::muted, u"Closed as not planned"_s};
    return {symbol, ShellPalette::violet, u"Closed"_s};
}

void TaskGitHubIssueSection::sync() {
    const GitHubSectionStyle& s = GitHubSectionStyle::regular;
    const auto& link = viewModel_->link();
    linked_->setVisible(link.has_value());
    unlinked_->setVisible(!link && !viewModel_->isLoading());
    spinner_->setVisible(viewModel_->isLoadingRepos() || viewModel_->isBusy());
    linkButton_->setEnabled(looksLikeIssueURL(field_->text()) && !viewModel_->isBusy());

    clearRows(linked_->layout());
    if (!link) return;
    auto* card = new QHBoxLayout;
    card->setSpacing(int(s.spacing));
    const StateLook look = stateLook(*link);
    auto* icon = new SymbolView(look.symbol, s.symbolSize, look.color, FontWeight::regular, linked_);
    icon->setToolTip(look.help);
    card->addWidget(icon);
    card->addWidget(makeGitHubTitle(link->displayTitle(), link->issueURL, linked_));
    card->addWidget(makeGitHubPlace(link->repoFullName, link->issueNumber, linked_));
    card->addStretch(1);
    auto* refresh = new RefreshButton(u"Ask GitHub how it is doing"_s, linked_);
    refresh->setBusy(viewModel_->isBusy());
    QPointer<TaskGitHubIssueViewModel> model(viewModel_);
    connect(refresh, &RefreshButton::clicked, this, [model] {
        if (model) model->refresh();
    });
    card->addWidget(refresh);
    auto* unlink = new SymbolButton(u"xmark.circle.fill"_s, s.symbolSize, ShellPalette::muted, FontWeight::regular, linked_);
    unlink->setToolTip(u"Forget the link. The issue on GitHub stays as it is"_s);
    unlink->setObjectName(u"unlinkButton"_s);
    connect(unlink, &QAbstractButton::clicked, this, [model] {
        if (model) model->unlink();
    });
    card->addWidget(unlink);
    static_cast<QVBoxLayout*>(linked_->layout())->addLayout(card);
    linked_->layout()->addWidget(new KitLabel(
        u"Completing this task closes the issue, and closing the issue on GitHub completes the task."_s, s.captionFont,
        ShellPalette::inkFaint, linked_));
}

void TaskGitHubIssueSection::syncRepoList() {
    const GitHubSectionStyle& s = GitHubSectionStyle::regular;
    const QString query = field_->text();
    const bool shown = fieldFocused_ && !looksLikeIssueURL(query);
    repoList_->setVisible(shown);
    clearRows(repoList_->layout());
    if (!shown || !viewModel_->repos()) return;
    const QList<GitHubRepo> matches = viewModel_->filteredRepos(query);
    if (matches.isEmpty()) {
        repoList_->layout()->addWidget(new KitLabel(u"No repository matches."_s, s.captionFont, ShellPalette::inkFaint, repoList_));
        return;
    }
    for (qsizetype i = 0; i < matches.size() && i < maxRepoRows; ++i) {
        const GitHubRepo repo = matches[i];
        auto* row = new RowButton(repoList_);
        row->setObjectName(u"repoRow"_s);
        row->add(new SymbolView(u"smallcircle.filled.circle"_s, s.symbolSize, ShellPalette::success, FontWeight::regular, row));
        row->add(new KitLabel(repo.fullName, s.placeFont, ShellPalette::ink, row));
        if (repo.isPrivate) row->add(new KitLabel(u"private"_s, s.captionFont, ShellPalette::inkFaint, row));
        row->row()->addStretch(1);
        connect(row, &QAbstractButton::clicked, this, [this, repo] { pickRepo(repo); });
        repoList_->layout()->addWidget(row);
    }
}

void TaskGitHubIssueSection::submitLink() {
    const QString text = field_->text();
    if (!looksLikeIssueURL(text)) return;
    field_->clear();
    QPointer<TaskGitHubIssueViewModel> model(viewModel_);
    [](QPointer<TaskGitHubIssueViewModel> model, QString text) -> QCoro::Task<void> {
        if (model) co_await model->link(text);
    }(model, text);
}

void TaskGitHubIssueSection::pickRepo(const GitHubRepo& repo) {
    field_->clear();
    field_->clearFocus();
    setFieldFocused(false);
    QPointer<TaskGitHubIssueViewModel> model(viewModel_);
    [](QPointer<TaskGitHubIssueViewModel> model, QString name) -> QCoro::Task<void> {
        if (model) co_await model->createIssue(name);
    }(model, repo.fullName);
}

}  // namespace velmora
