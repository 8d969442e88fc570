#pragma once
// The model behind the task sheet's "Issue" block: the task's one linked GitHub issue, the
// repositories the GitHub connection reaches, and the six operations of the block. Nothing
// throws: failures of the actions become `errorMessage`, a failed load simply shows no link.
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

class TaskGitHubIssueViewModel : public QObject {
    Q_OBJECT
public:
    explicit TaskGitHubIssueViewModel(std::shared_ptr<GitHubRepositoring> repository, QObject* parent = nullptr);

    const std::optional<GitHubIssueLink>& link() const { return link_; }
    bool isLoading() const { return isLoading_; }
    bool isBusy() const { return isBusy_; }
    const std::optional<QList<GitHubRepo>>& repos() const { return repos_; }
    bool isLoadingRepos() const { return isLoadingRepos_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<QString> message);
    const std::optional<QUuid>& taskId() const { return taskId_; }

    // A load whose token is cancelled leaves the link as it was.
    QCoro::Task<void> load(QUuid taskId, CancellationToken token = CancellationToken());
    // Once in the model's life; a fetch cancelled through its token leaves the list unloaded so
    // the next focus asks again.
    QCoro::Task<void> loadRepos(CancellationToken token = CancellationToken());
    QList<GitHubRepo> filteredRepos(const QString& query) const;
    QCoro::Task<void> createIssue(QString repoFullName);
    QCoro::Task<void> link(QString url);
    QCoro::Task<void> refresh();
    QCoro::Task<void> unlink();

signals:
    void linkChanged();
    void isLoadingChanged();
    void isBusyChanged();
    void reposChanged();
    void isLoadingReposChanged();
    void errorMessageChanged();
    void taskIdChanged();

private:
    void setLink(std::optional<GitHubIssueLink> link);
    void setLoading(bool value);
    void setBusy(bool value);
    void setRepos(std::optional<QList<GitHubRepo>> repos);
    void setLoadingRepos(bool value);
    void fail(std::exception_ptr error);

    std::shared_ptr<GitHubRepositoring> repository_;
    std::optional<GitHubIssueLink> link_;
    bool isLoading_ = false;
    bool isBusy_ = false;
    std::optional<QList<GitHubRepo>> repos_;
    bool isLoadingRepos_ = false;
    std::optional<QString> errorMessage_;
    std::optional<QUuid> taskId_;
};

}  // namespace velmora
