#pragma once
// The model behind the task sheet's "Pull requests" block: the task's linked pull requests, the
// user's open ones a search finds, and linking, refreshing and unlinking. Nothing throws:
// failures of link, refresh and unlink become `errorMessage`; a failed load or search shows
// nothing.
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "foundation/cancellation.h"
#include "repositories/github_records.h"

namespace velmora {

class GitHubRepositoring;

class TaskPullRequestsViewModel : public QObject {
    Q_OBJECT
public:
    explicit TaskPullRequestsViewModel(std::shared_ptr<GitHubRepositoring> repository, QObject* parent = nullptr);

    const QList<GitHubPrLink>& links() const { return links_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QUuid>& busyId() const { return busyId_; }
    bool isLinking() const { return isLinking_; }
    const QList<GitHubPrSearchResult>& results() const { return results_; }
    bool isSearching() const { return isSearching_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<QString> message);
    const std::optional<QUuid>& taskId() const { return taskId_; }

    // A load whose token is cancelled leaves the list as it was.
    QCoro::Task<void> load(QUuid taskId, CancellationToken token = CancellationToken());
    QCoro::Task<void> link(QString url);
    QCoro::Task<void> refresh(GitHubPrLink link);
    QCoro::Task<void> unlink(GitHubPrLink link);
    QCoro::Task<void> search(QString query);

    // Spaces and tabs off both ends (line ends stay).
    static QString trimmedQuery(const QString& query);

signals:
    void linksChanged();
    void isLoadingChanged();
    void busyIdChanged();
    void isLinkingChanged();
    void resultsChanged();
    void isSearchingChanged();
    void errorMessageChanged();

private:
    void setLinks(QList<GitHubPrLink> links);
    void setLoading(bool value);
    void setBusyId(std::optional<QUuid> id);
    void setLinking(bool value);
    void setResults(QList<GitHubPrSearchResult> results);
    void setSearching(bool value);

    std::shared_ptr<GitHubRepositoring> repository_;
    QList<GitHubPrLink> links_;
    bool isLoading_ = false;
    std::optional<QUuid> busyId_;
    bool isLinking_ = false;
    QList<GitHubPrSearchResult> results_;
    bool isSearching_ = false;
    std::optional<QString> errorMessage_;
    std::optional<QUuid> taskId_;
};

}  // namespace velmora
