#include "tasks/task_pull_requests_section.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/clock.h"
#include "repositories/github_repository.h"
#include "repositories/repositories.h"
#include "tasks/detail_block.h"
#include "tasks/github_address.h"
#include "tasks/github_section_parts.h"
#include "tasks/section_failure.h"
#include "tasks/task_pull_requests_view_model.h"
#include "ui/binding.h"
#include "ui/palette.h"
#include "ui/spinner.h"
#include "ui/symbol_view.h"

namespace velmora {

using namespace Qt::StringLiterals;

TaskPullRequestsSection::TaskPullRequestsSection(QUuid taskId, QWidget* parent, std::shared_ptr<GitHubRepositoring> repository)
    : Themed(parent), taskId_(taskId) {
    const GitHubSectionStyle& s = GitHubSectionStyle::regular;
    viewModel_ = new TaskPullRequestsViewModel(repository ? std::move(repository) : Repositories::current().github, this);

    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(s.spacing));
    empty_ = new DetailEmpty(u"No pull request is linked to this task yet."_s, content);
    stack->addWidget(empty_);
    links_ = new QWidget(content);
    auto* links = new QVBoxLayout(links_);
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(int(s.spacing));
    stack->addWidget(links_);
    auto* fieldRow = new QHBoxLayout;
    field_ = new SectionField(u"Paste a pull request link, or search your open ones"_s, content);
    spinner_ = new Spinner(content, SpinnerStyle::mini);
    spinner_->setColor(ShellPalette::muted);
    linkButton_ = new QPushButton(u"Link"_s, content);
    fieldRow->addWidget(field_, 1);
    fieldRow->addWidget(spinner_);
    fieldRow->addWidget(linkButton_);
    stack->addLayout(fieldRow);
    results_ = new QWidget(content);
    auto* results = new QVBoxLayout(results_);
    results->setContentsMargins(0, 0, 0, 0);
    results->setSpacing(2);
    stack->addWidget(results_);

    auto* block = new DetailBlock(u"Pull requests"_s, nullptr, content, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(block);

    connect(field_, &QLineEdit::returnPressed, this, &TaskPullRequestsSection::submitLink);
    connect(linkButton_, &QPushButton::clicked, this, &TaskPullRequestsSection::submitLink);
    connect(field_, &QLineEdit::textChanged, this, &TaskPullRequestsSection::queryChanged);
    bindSync(this, viewModel_, [this] { syncLinks(); }, &TaskPullRequestsViewModel::linksChanged,
             &TaskPullRequestsViewModel::busyIdChanged);
    bindSync(this, viewModel_, [this] { syncResults(); }, &TaskPullRequestsViewModel::resultsChanged);
    bindSync(this, viewModel_, [this] { syncField(); }, &TaskPullRequestsViewModel::isLinkingChanged,
             &TaskPullRequestsViewModel::isSearchingChanged);
    showFailuresOf(this, viewModel_);
}

TaskPullRequestsSection::~TaskPullRequestsSection() = default;

void TaskPullRequestsSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setTaskId(taskId_);
    if (!searchTask_.key()) queryChanged();
}

void TaskPullRequestsSection::setTaskId(QUuid taskId) {
    taskId_ = taskId;
    QPointer<TaskPullRequestsViewModel> model(viewModel_);
    loadTask_.start(QVariant::fromValue(taskId_), [model, taskId](CancellationToken token) -> QCoro::Task<void> {
        if (model) co_await model->load(taskId, token);
    });
}

void TaskPullRequestsSection::queryChanged() {
    syncField();
    // Searches once typing pauses: every keystroke cancels the wait before it.
    const QString query = field_->text();
    QPointer<TaskPullRequestsViewModel> model(viewModel_);
    searchTask_.start(query, [model, query](CancellationToken token) -> QCoro::Task<void> {
        const bool waited = co_await Clock::system().sleepUnlessCancelled(searchPause, token);
        if (!waited || !model) co_return;
        co_await model->search(query);
    });
}

bool TaskPullRequestsSection::showsEmptyText() const { return !empty_->isHidden(); }

TaskPullRequestsSection::Mark TaskPullRequestsSection::stateMark(const GitHubPrLink& link) {
    switch (link.state) {
    case GitHubPrState::open:
        if (link.isDraft) return {u"circle.dashed"_s, ShellPalette::muted, u"Draft"_s};
        return {u"arrow.triangle.pull"_s, ShellPalette::success, u"Open"_s};
    case GitHubPrState::closed: return {u"xmark.circle"_s, ShellPalette::coral, u"Closed"_s};
    case GitHubPrState::merged: return {u"arrow.triangle.merge"_s, ShellPalette::violet, u"Merged"_s};
    }
    return {};
}

std::optional<TaskPullRequestsSection::Mark> TaskPullRequestsSection::checksMark(std::optional<GitHubChecksStatus> checks) {
    if (!checks) return std::nullopt;
    switch (*checks) {
    case GitHubChecksStatus::success: return Mark{u"checkmark.circle.fill"_s, ShellPalette::success, u"Checks passing"_s};
    case GitHubChecksStatus::failure: return Mark{u"xmark.octagon.fill"_s, ShellPalette::coral, u"Checks failing"_s};
    case GitHubChecksStatus::pending: return Mark{u"clock"_s, ShellPalette::orange, u"Checks running"_s};
    case GitHubChecksStatus::neutral: return std::nullopt;
    }
    return std::nullopt;
}

void TaskPullRequestsSection::syncLinks() {
    const GitHubSectionStyle& s = GitHubSectionStyle::regular;
    clearRows(links_->layout());
    QPointer<TaskPullRequestsViewModel> model(viewModel_);
    for (const GitHubPrLink& link : viewModel_->links()) {
        auto* row = new QWidget(links_);
        row->setObjectName(u"prRow"_s);
        auto* items = new QHBoxLayout(row);
        items->setContentsMargins(0, 0, 0, 0);
        items->setSpacing(int(s.spacing));
        const Mark state = stateMark(link);
        auto* icon = new SymbolView(state.symbol, s.symbolSize, state.color, FontWeight::regular, row);
        icon->setToolTip(state.help);
        items->addWidget(icon);
        items->addWidget(makeGitHubTitle(link.displayTitle(), link.prURL, row));
        items->addWidget(makeGitHubPlace(link.repoFullName, link.prNumber, row));
        if (const auto checks = checksMark(link.checksStatus)) {
            auto* mark = new SymbolView(checks->symbol, s.symbolSize, checks->color, FontWeight::regular, row);
            mark->setToolTip(checks->help);
            items->addWidget(mark);
        }
        items->addStretch(1);
        auto* refresh = new RefreshButton(u"Ask GitHub how it is doing"_s, row);
        refresh->setBusy(viewModel_->busyId() == link.id);
        connect(refresh, &RefreshButton::clicked, this, [model, link] {
            if (model) model->refresh(link);
        });
        items->addWidget(refresh);
        auto* unlink = new SymbolButton(u"xmark.circle.fill"_s, s.symbolSize, ShellPalette::muted, FontWeight::regular, row);
        unlink->setToolTip(u"Unlink"_s);
        unlink->setObjectName(u"unlinkButton"_s);
        connect(unlink, &QAbstractButton::clicked, this, [model, link] {
            if (model) model->unlink(link);
        });
        items->addWidget(unlink);
        links_->layout()->addWidget(row);
    }
    links_->setVisible(!viewModel_->links().isEmpty());
    empty_->setVisible(viewModel_->links().isEmpty() && viewModel_->results().isEmpty());
}

void TaskPullRequestsSection::syncResults() {
    const GitHubSectionStyle& s = GitHubSectionStyle::regular;
    clearRows(results_->layout());
    QPointer<TaskPullRequestsViewModel> model(viewModel_);
    for (const GitHubPrSearchResult& result : viewModel_->results()) {
        auto* button = new RowButton(results_);
        button->setObjectName(u"prResult"_s);
        button->add(new SymbolView(result.isDraft ? u"circle.dashed"_s : u"arrow.triangle.pull"_s, s.symbolSize,
                                   ShellPalette::muted, FontWeight::regular, button));
        button->add(new KitLabel(result.prTitle, ShellFont::body, ShellPalette::ink, button));
        button->row()->addStretch(1);
        button->add(makeGitHubPlace(result.repoFullName, result.prNumber, button));
        const QString address = result.prURL;
        connect(button, &QAbstractButton::clicked, this, [this, model, address] {
            field_->clear();
            [](QPointer<TaskPullRequestsViewModel> model, QString address) -> QCoro::Task<void> {
                if (model) co_await model->link(address);
            }(model, address);
        });
        results_->layout()->addWidget(button);
    }
    results_->setVisible(!viewModel_->results().isEmpty());
    empty_->setVisible(viewModel_->links().isEmpty() && viewModel_->results().isEmpty());
}

void TaskPullRequestsSection::syncField() {
    spinner_->setVisible(viewModel_->isSearching() || viewModel_->isLinking());
    linkButton_->setEnabled(looksLikePrURL(field_->text()) && !viewModel_->isLinking());
}

void TaskPullRequestsSection::submitLink() {
    const QString text = field_->text();
    if (!looksLikePrURL(text)) return;
    field_->clear();
    QPointer<TaskPullRequestsViewModel> model(viewModel_);
    [](QPointer<TaskPullRequestsViewModel> model, QString text) -> QCoro::Task<void> {
        if (model) co_await model->link(text);
    }(model, text);
}

}  // namespace velmora
