#include "tasks/task_github_issue_view_model.h"

#include <QPointer>

#include "repositories/github_repository.h"
#include "tasks/section_failure.h"

namespace velmora {

namespace {
// Spaces and tabs only: a query keeps its line ends.
QString trimSpacesAndTabs(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t')) ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
    return text.mid(start, end - start);
}
}  // namespace

TaskGitHubIssueViewModel::TaskGitHubIssueViewModel(std::shared_ptr<GitHubRepositoring> repository, QObject* parent)
    : QObject(parent), repository_(std::move(repository)) {}

void TaskGitHubIssueViewModel::setErrorMessage(std::optional<QString> message) {
    if (errorMessage_ == message) return;
    errorMessage_ = std::move(message);
    emit errorMessageChanged();
}

void TaskGitHubIssueViewModel::setLink(std::optional<GitHubIssueLink> link) {
    if (link_ == link) return;
    link_ = std::move(link);
    emit linkChanged();
}

void TaskGitHubIssueViewModel::setLoading(bool value) {
    if (isLoading_ == value) return;
    isLoading_ = value;
    emit isLoadingChanged();
}

void TaskGitHubIssueViewModel::setBusy(bool value) {
    if (isBusy_ == value) return;
    isBusy_ = value;
    emit isBusyChanged();
}

void TaskGitHubIssueViewModel::setRepos(std::optional<QList<GitHubRepo>> repos) {
    if (repos_ == repos) return;
    repos_ = std::move(repos);
    emit reposChanged();
}

void TaskGitHubIssueViewModel::setLoadingRepos(bool value) {
    if (isLoadingRepos_ == value) return;
    isLoadingRepos_ = value;
    emit isLoadingReposChanged();
}

void TaskGitHubIssueViewModel::fail(std::exception_ptr error) { setErrorMessage(failureText(error)); }

QCoro::Task<void> TaskGitHubIssueViewModel::load(QUuid taskId, CancellationToken token) {
    QPointer<TaskGitHubIssueViewModel> self(this);
    if (taskId_ != taskId) {
        taskId_ = taskId;
        emit taskIdChanged();
    }
    setLoading(true);
    std::optional<GitHubIssueLink> answer;
    try {
        answer = co_await repository_->fetchIssueLink(taskId);
    } catch (...) {
        answer.reset();  // an unreadable link looks like no link
    }
    if (!self) co_return;
    if (!token.isCancelled()) setLink(std::move(answer));
    setLoading(false);
}

QCoro::Task<void> TaskGitHubIssueViewModel::loadRepos(CancellationToken token) {
    if (repos_ || isLoadingRepos_) co_return;
    QPointer<TaskGitHubIssueViewModel> self(this);
    setLoadingRepos(true);
    std::optional<QList<GitHubRepo>> answer;
    std::exception_ptr failure;
    try {
        answer = co_await repository_->fetchAllRepos();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (token.isCancelled()) {
        // Left unloaded: the field asks again on its next focus.
        setErrorMessage(std::nullopt);
    } else if (failure) {
        setRepos(QList<GitHubRepo>());
        fail(failure);
    } else {
        setRepos(std::move(answer));
    }
    setLoadingRepos(false);
}

QList<GitHubRepo> TaskGitHubIssueViewModel::filteredRepos(const QString& query) const {
    const QList<GitHubRepo> all = repos_.value_or(QList<GitHubRepo>());
    const QString needle = trimSpacesAndTabs(query).toLower();
    if (needle.isEmpty()) return all;
    QList<GitHubRepo> out;
    for (const GitHubRepo& repo : all)
        if (repo.fullName.toLower().contains(needle)) out.append(repo);
    return out;
}

QCoro::Task<void> TaskGitHubIssueViewModel::createIssue(QString repoFullName) {
    if (!taskId_) co_return;
    QPointer<TaskGitHubIssueViewModel> self(this);
    const QUuid taskId = *taskId_;
    setBusy(true);
    try {
        GitHubIssueLink made = co_await repository_->createIssue(taskId, repoFullName);
        if (!self) co_return;
        setLink(std::move(made));
    } catch (...) {
        if (!self) co_return;
        fail(std::current_exception());
    }
    setBusy(false);
}

QCoro::Task<void> TaskGitHubIssueViewModel::link(QString url) {
    if (!taskId_) co_return;
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty()) co_return;
    QPointer<TaskGitHubIssueViewModel> self(this);
    const QUuid taskId = *taskId_;
    setBusy(true);
    try {
        GitHubIssueLink made = co_await repository_->linkIssue(taskId, trimmed);
        if (!self) co_return;
        setLink(std::move(made));
    } catch (...) {
        if (!self) co_return;
        fail(std::current_exception());
    }
    setBusy(false);
}

QCoro::Task<void> TaskGitHubIssueViewModel::refresh() {
    if (!link_) co_return;
    QPointer<TaskGitHubIssueViewModel> self(this);
    const QUuid linkId = link_->id;
    setBusy(true);
    try {
        GitHubIssueLink fresh = co_await repository_->refreshIssue(linkId);
        if (!self) co_return;
        setLink(std::move(fresh));
    } catch (...) {
        if (!self) co_return;
        fail(std::current_exception());
    }
    setBusy(false);
}

QCoro::Task<void> TaskGitHubIssueViewModel::unlink() {
    if (!link_) co_return;
    QPointer<TaskGitHubIssueViewModel> self(this);
    const GitHubIssueLink kept = *link_;
    setLink(std::nullopt);
    try {
        co_await repository_->unlinkIssue(kept.id);
    } catch (...) {
        if (!self) co_return;
        setLink(kept);
        fail(std::current_exception());
    }
}

}  // namespace velmora
