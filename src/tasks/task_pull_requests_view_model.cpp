#include "tasks/task_pull_requests_view_model.h"

#include <QPointer>

#include "repositories/github_repository.h"
#include "tasks/github_address.h"
#include "tasks/section_failure.h"

namespace velmora {

TaskPullRequestsViewModel::TaskPullRequestsViewModel(std::shared_ptr<GitHubRepositoring> repository, QObject* parent)
    : QObject(parent), repository_(std::move(repository)) {}

QString TaskPullRequestsViewModel::trimmedQuery(const QString& query) {
    qsizetype start = 0, end = query.size();
    const auto blank = [](QChar c) { return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar(0x2028) && c != QChar(0x2029) && c != QChar(0x85) && c != u'\v' && c != u'\f'; };
    while (start < end && blank(query[start])) ++start;
    while (end > start && blank(query[end - 1])) --end;
    return query.mid(start, end - start);
}

void TaskPullRequestsViewModel::setErrorMessage(std::optional<QString> message) {
    if (errorMessage_ == message) return;
    errorMessage_ = std::move(message);
    emit errorMessageChanged();
}

void TaskPullRequestsViewModel::setLinks(QList<GitHubPrLink> links) {
    if (links_ == links) return;
    links_ = std::move(links);
    emit linksChanged();
}

void TaskPullRequestsViewModel::setLoading(bool value) {
    if (isLoading_ == value) return;
    isLoading_ = value;
    emit isLoadingChanged();
}

void TaskPullRequestsViewModel::setBusyId(std::optional<QUuid> id) {
    if (busyId_ == id) return;
    busyId_ = id;
    emit busyIdChanged();
}

void TaskPullRequestsViewModel::setLinking(bool value) {
    if (isLinking_ == value) return;
    isLinking_ = value;
    emit isLinkingChanged();
}

void TaskPullRequestsViewModel::setResults(QList<GitHubPrSearchResult> results) {
    if (results_ == results) return;
    results_ = std::move(results);
    emit resultsChanged();
}

void TaskPullRequestsViewModel::setSearching(bool value) {
    if (isSearching_ == value) return;
    isSearching_ = value;
    emit isSearchingChanged();
}

QCoro::Task<void> TaskPullRequestsViewModel::load(QUuid taskId, CancellationToken token) {
    QPointer<TaskPullRequestsViewModel> self(this);
    taskId_ = taskId;
    setLoading(true);
    QList<GitHubPrLink> answer;
    try {
        answer = co_await repository_->fetchPrLinks(taskId);
    } catch (...) {
        answer.clear();  // shown as no links, without a message
    }
    if (!self) co_return;
    if (!token.isCancelled()) setLinks(std::move(answer));
    setLoading(false);
}

QCoro::Task<void> TaskPullRequestsViewModel::link(QString url) {
    if (!taskId_) co_return;
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty()) co_return;
    QPointer<TaskPullRequestsViewModel> self(this);
    const QUuid taskId = *taskId_;
    setLinking(true);
    try {
        const GitHubPrLink made = co_await repository_->linkPr(taskId, trimmed);
        if (!self) co_return;
        // To the front, without a second entry for the same link.
        QList<GitHubPrLink> next{made};
        for (const GitHubPrLink& existing : std::as_const(links_))
            if (existing.id != made.id) next.append(existing);
        setLinks(std::move(next));
        setResults({});
    } catch (...) {
        if (!self) co_return;
        setErrorMessage(failureText(std::current_exception()));
    }
    setLinking(false);
}

QCoro::Task<void> TaskPullRequestsViewModel::refresh(GitHubPrLink link) {
    QPointer<TaskPullRequestsViewModel> self(this);
    setBusyId(link.id);
    try {
        const GitHubPrLink fresh = co_await repository_->refreshPr(link.id);
        if (!self) co_return;
        QList<GitHubPrLink> next = links_;
        for (GitHubPrLink& entry : next)
            if (entry.id == fresh.id) {
                entry = fresh;
                break;
            }
        setLinks(std::move(next));
    } catch (...) {
        if (!self) co_return;
        setErrorMessage(failureText(std::current_exception()));
    }
    setBusyId(std::nullopt);
}

QCoro::Task<void> TaskPullRequestsViewModel::unlink(GitHubPrLink link) {
    QPointer<TaskPullRequestsViewModel> self(this);
    const QList<GitHubPrLink> kept = links_;
    QList<GitHubPrLink> next;
    for (const GitHubPrLink& entry : kept)
        if (entry.id != link.id) next.append(entry);
    setLinks(std::move(next));
    try {
        co_await repository_->unlinkPr(link.id);
    } catch (...) {
        if (!self) co_return;
        setLinks(kept);
        setErrorMessage(failureText(std::current_exception()));
    }
}

QCoro::Task<void> TaskPullRequestsViewModel::search(QString query) {
    const QString trimmed = trimmedQuery(query);
    if (trimmed.size() < 2 || looksLikePrURL(trimmed)) {
        setResults({});
        co_return;
    }
    QPointer<TaskPullRequestsViewModel> self(this);
    setSearching(true);
    QList<GitHubPrSearchResult> found;
    try {
        found = co_await repository_->searchPrs(trimmed);
    } catch (...) {
        found.clear();
    }
    if (!self) co_return;
    setResults(std::move(found));
    setSearching(false);
}

}  // namespace velmora
