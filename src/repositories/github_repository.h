#pragma once
// The workspace's GitHub integration. Everything runs in the backend's "github" function, one
// action per operation, except the two reads of the link tables. Nothing is kept between calls.
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include <qcoro/qcorotask.h>

#include "backend/functions_invoker.h"
#include "foundation/shared_enums.h"
#include "repositories/github_records.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError. Operations whose reply is ignored succeed on any
// success status. A list the reply leaves out is empty; the settings read as `notify` and
// `twoWay` when the reply leaves them out; a link reply without its "link" fails as decoding.
class GitHubRepositoring {
public:
    virtual ~GitHubRepositoring() = default;

    // Accounts, watched repositories and the workspace's settings (the integration settings).
    virtual QCoro::Task<QList<GitHubConnection>> fetchConnections() = 0;
    virtual QCoro::Task<QList<GitHubWatchedRepo>> fetchWatchedRepos() = 0;
    // The repositories one connection can see.
    virtual QCoro::Task<QList<GitHubRepo>> fetchRepos(QUuid connectionId) = 0;
    // Replaces the connection's watched set in the workspace.
    virtual QCoro::Task<void> setWatchedRepos(QList<GitHubWatchedRepoInput> repos, QUuid connectionId, QUuid workspaceId) = 0;
    virtual QCoro::Task<GitHubImportOutcome> importIssues(QUuid connectionId, QUuid workspaceId) = 0;
    virtual QCoro::Task<void> setEnabled(bool enabled, QUuid connectionId) = 0;
    virtual QCoro::Task<void> disconnect(QUuid connectionId) = 0;
    // Each asks for the workspace's settings on its own.
    virtual QCoro::Task<GitHubPrMergeAction> fetchPrMergeAction(QUuid workspaceId) = 0;
    virtual QCoro::Task<GitHubIssueSyncMode> fetchIssueSyncMode(QUuid workspaceId) = 0;
    virtual QCoro::Task<void> setPrMergeAction(GitHubPrMergeAction action, QUuid workspaceId) = 0;
    virtual QCoro::Task<void> setIssueSyncMode(GitHubIssueSyncMode mode, QUuid workspaceId) = 0;

    // A task's issue, and the repository a project files its issues in.
    virtual QCoro::Task<std::optional<GitHubIssueLink>> fetchIssueLink(QUuid taskId) = 0;
    // The repositories of every connection.
    virtual QCoro::Task<QList<GitHubRepo>> fetchAllRepos() = 0;
    virtual QCoro::Task<GitHubIssueLink> createIssue(QUuid taskId, QString repoFullName) = 0;
    // The address goes out as typed; the backend reads it.
    virtual QCoro::Task<GitHubIssueLink> linkIssue(QUuid taskId, QString issueUrl) = 0;
    virtual QCoro::Task<GitHubIssueLink> refreshIssue(QUuid linkId) = 0;
    virtual QCoro::Task<void> unlinkIssue(QUuid linkId) = 0;
    // None clears the project's repository.
    virtual QCoro::Task<void> setProjectIssueRepo(QUuid projectId, std::optional<QString> repoFullName) = 0;

    // A task's pull requests, newest link first.
    virtual QCoro::Task<QList<GitHubPrLink>> fetchPrLinks(QUuid taskId) = 0;
    virtual QCoro::Task<QList<GitHubPrSearchResult>> searchPrs(QString query) = 0;
    virtual QCoro::Task<GitHubPrLink> linkPr(QUuid taskId, QString prUrl) = 0;
    virtual QCoro::Task<GitHubPrLink> refreshPr(QUuid linkId) = 0;
    virtual QCoro::Task<void> unlinkPr(QUuid linkId) = 0;

    // Started in the background by the task repository after its own writes.
    // Files an issue for a new task where the workspace asks for one.
    virtual QCoro::Task<void> autoIssue(QUuid taskId) = 0;
    // Carries a task's new status to its linked issue.
    virtual QCoro::Task<void> syncIssueStatus(QUuid taskId, TaskStatus status) = 0;
};

class SupabaseGitHubRepository final : public GitHubRepositoring {
public:
    SupabaseGitHubRepository(SupabaseClient& client, FunctionsInvoker functions)
        : client_(client), functions_(std::move(functions)) {}

    QCoro::Task<QList<GitHubConnection>> fetchConnections() override;
    QCoro::Task<QList<GitHubWatchedRepo>> fetchWatchedRepos() override;
    QCoro::Task<QList<GitHubRepo>> fetchRepos(QUuid connectionId) override;
    QCoro::Task<void> setWatchedRepos(QList<GitHubWatchedRepoInput> repos, QUuid connectionId, QUuid workspaceId) override;
    QCoro::Task<GitHubImportOutcome> importIssues(QUuid connectionId, QUuid workspaceId) override;
    QCoro::Task<void> setEnabled(bool enabled, QUuid connectionId) override;
    QCoro::Task<void> disconnect(QUuid connectionId) override;
    QCoro::Task<GitHubPrMergeAction> fetchPrMergeAction(QUuid workspaceId) override;
    QCoro::Task<GitHubIssueSyncMode> fetchIssueSyncMode(QUuid workspaceId) override;
    QCoro::Task<void> setPrMergeAction(GitHubPrMergeAction action, QUuid workspaceId) override;
    QCoro::Task<void> setIssueSyncMode(GitHubIssueSyncMode mode, QUuid workspaceId) override;

    QCoro::Task<std::optional<GitHubIssueLink>> fetchIssueLink(QUuid taskId) override;
    QCoro::Task<QList<GitHubRepo>> fetchAllRepos() override;
    QCoro::Task<GitHubIssueLink> createIssue(QUuid taskId, QString repoFullName) override;
    QCoro::Task<GitHubIssueLink> linkIssue(QUuid taskId, QString issueUrl) override;
    QCoro::Task<GitHubIssueLink> refreshIssue(QUuid linkId) override;
    QCoro::Task<void> unlinkIssue(QUuid linkId) override;
    QCoro::Task<void> setProjectIssueRepo(QUuid projectId, std::optional<QString> repoFullName) override;

    QCoro::Task<QList<GitHubPrLink>> fetchPrLinks(QUuid taskId) override;
    QCoro::Task<QList<GitHubPrSearchResult>> searchPrs(QString query) override;
    QCoro::Task<GitHubPrLink> linkPr(QUuid taskId, QString prUrl) override;
    QCoro::Task<GitHubPrLink> refreshPr(QUuid linkId) override;
    QCoro::Task<void> unlinkPr(QUuid linkId) override;

    QCoro::Task<void> autoIssue(QUuid taskId) override;
    QCoro::Task<void> syncIssueStatus(QUuid taskId, TaskStatus status) override;

    // The columns of the two link reads; tests compare them.
    static const QString& issueLinkColumns();
    static const QString& prLinkColumns();

private:
    SupabaseClient& client_;
    FunctionsInvoker functions_;
};

}  // namespace velmora
