#include "repositories/github_repository.h"

#include <QJsonObject>

#include "backend/supabase_client.h"
#include "foundation/uuid_text.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

const QString kGitHub = u"github"_s;

using ConnectionsReply = ListReply<GitHubConnection, "connections">;
using WatchedReposReply = ListReply<GitHubWatchedRepo, "repos">;
using ReposReply = ListReply<GitHubRepo, "repos">;
using SearchReply = ListReply<GitHubPrSearchResult, "results">;

// The workspace's settings, each read for the one member its operation wants.
struct MergeActionReply {
    GitHubPrMergeAction action;
    static MergeActionReply fromJson(const JsonIn& in) {
        return {in.defaulted<GitHubPrMergeAction>("pr_merge_action"_L1, GitHubPrMergeAction::notify)};
    }
};
struct SyncModeReply {
    GitHubIssueSyncMode mode;
    static SyncModeReply fromJson(const JsonIn& in) {
        return {in.defaulted<GitHubIssueSyncMode>("issue_sync_mode"_L1, GitHubIssueSyncMode::twoWay)};
    }
};

// A link that an action made or refreshed; without it the reply is broken.
template <class Link>
struct LinkReply {
    Link link;
    static LinkReply fromJson(const JsonIn& in) { return {in.required<Link>("link"_L1)}; }
};

struct WatchedReposBody {
    QUuid connectionId;
    QUuid workspaceId;
    QList<GitHubWatchedRepoInput> repos;

    void toJson(JsonOut& out) const {
        out.write("action"_L1, u"set-watched-repos"_s);
        out.write("connection_id"_L1, connectionId);
        out.write("workspace_id"_L1, workspaceId);
        out.writeRaw("repos"_L1, bodiesOf(repos));
    }
};

QJsonObject withText(QJsonObject body, const QString& key, const QString& text) {
    body.insert(key, text);
    return body;
}

}  // namespace

const QString& SupabaseGitHubRepository::issueLinkColumns() {
    static const QString columns =
        u"id,task_id,repo_full_name,issue_number,issue_url,issue_title,issue_state,state_reason,created_from"_s;
    return columns;
}

const QString& SupabaseGitHubRepository::prLinkColumns() {
    static const QString columns =
        u"id,task_id,repo_full_name,pr_number,pr_url,pr_title,pr_state,is_draft,checks_status,merged_at,head_ref,base_ref"_s;
    return columns;
}

QCoro::Task<QList<GitHubConnection>> SupabaseGitHubRepository::fetchConnections() {
    const QJsonObject body = actionBody(u"list-connections"_s);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<ConnectionsReply>(kGitHub, body)).items;
}

QCoro::Task<QList<GitHubWatchedRepo>> SupabaseGitHubRepository::fetchWatchedRepos() {
    const QJsonObject body = actionBody(u"list-watched-repos"_s);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<WatchedReposReply>(kGitHub, body)).items;
}

QCoro::Task<QList<GitHubRepo>> SupabaseGitHubRepository::fetchRepos(QUuid connectionId) {
    const QJsonObject body = actionBody(u"list-repos"_s, u"connection_id"_s, connectionId);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<ReposReply>(kGitHub, body)).items;
}

QCoro::Task<void> SupabaseGitHubRepository::setWatchedRepos(QList<GitHubWatchedRepoInput> repos, QUuid connectionId,
                                                            QUuid workspaceId) {
    const QJsonObject body = bodyOf(WatchedReposBody{connectionId, workspaceId, std::move(repos)});
    co_await functions_.invokeEdgeFunction(kGitHub, body);
}

QCoro::Task<GitHubImportOutcome> SupabaseGitHubRepository::importIssues(QUuid connectionId, QUuid workspaceId) {
    QJsonObject body = actionBody(u"import"_s, u"connection_id"_s, connectionId);
    body.insert(u"workspace_id"_s, uuidUpper(workspaceId));
    co_return co_await functions_.invokeEdgeFunctionDecoding<GitHubImportOutcome>(kGitHub, body);
}

QCoro::Task<void> SupabaseGitHubRepository::setEnabled(bool enabled, QUuid connectionId) {
    const QJsonObject body = setEnabledBody(enabled, connectionId);
    co_await functions_.invokeEdgeFunction(kGitHub, body);
}

QCoro::Task<void> SupabaseGitHubRepository::disconnect(QUuid connectionId) {
    const QJsonObject body = actionBody(u"disconnect"_s, u"connection_id"_s, connectionId);
    co_await functions_.invokeEdgeFunction(kGitHub, body);
}

QCoro::Task<GitHubPrMergeAction> SupabaseGitHubRepository::fetchPrMergeAction(QUuid workspaceId) {
    const QJsonObject body = actionBody(u"get-workspace-settings"_s, u"workspace_id"_s, workspaceId);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<MergeActionReply>(kGitHub, body)).action;
}

QCoro::Task<GitHubIssueSyncMode> SupabaseGitHubRepository::fetchIssueSyncMode(QUuid workspaceId) {
    const QJsonObject body = actionBody(u"get-workspace-settings"_s, u"workspace_id"_s, workspaceId);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<SyncModeReply>(kGitHub, body)).mode;
}

QCoro::Task<void> SupabaseGitHubRepository::setPrMergeAction(GitHubPrMergeAction action, QUuid workspaceId) {
    const QJsonObject body = withText(actionBody(u"set-pr-merge-action"_s, u"workspace_id"_s, workspaceId),
                                      u"merge_action"_s, QString(rawValue(action)));
    co_await functions_.invokeEdgeFunction(kGitHub, body);
}

QCoro::Task<void> SupabaseGitHubRepository::setIssueSyncMode(GitHubIssueSyncMode mode, QUuid workspaceId) {
    const QJsonObject body =
        withText(actionBody(u"set-issue-sync-mode"_s, u"workspace_id"_s, workspaceId), u"mode"_s, QString(rawValue(mode)));
    co_await functions_.invokeEdgeFunction(kGitHub, body);
}

QCoro::Task<std::optional<GitHubIssueLink>> SupabaseGitHubRepository::fetchIssueLink(QUuid taskId) {
    try {
        co_return co_await firstRow<GitHubIssueLink>(
            client_.from(u"task_github_issues"_s).select(issueLinkColumns()).eq(u"task_id"_s, taskId));
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<GitHubRepo>> SupabaseGitHubRepository::fetchAllRepos() {
    const QJsonObject body = actionBody(u"list-repos"_s);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<ReposReply>(kGitHub, body)).items;
}

QCoro::Task<GitHubIssueLink> SupabaseGitHubRepository::createIssue(QUuid taskId, QString repoFullName) {
    const QJsonObject body = withText(actionBody(u"create-issue"_s, u"task_id"_s, taskId), u"repo_full_name"_s, repoFullName);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<LinkReply<GitHubIssueLink>>(kGitHub, body)).link;
}

QCoro::Task<GitHubIssueLink> SupabaseGitHubRepository::linkIssue(QUuid taskId, QString issueUrl) {
    const QJsonObject body = withText(actionBody(u"link-issue"_s, u"task_id"_s, taskId), u"issue_url"_s, issueUrl);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<LinkReply<GitHubIssueLink>>(kGitHub, body)).link;
}

QCoro::Task<GitHubIssueLink> SupabaseGitHubRepository::refreshIssue(QUuid linkId) {
    const QJsonObject body = actionBody(u"refresh-issue"_s, u"link_id"_s, linkId);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<LinkReply<GitHubIssueLink>>(kGitHub, body)).link;
}

QCoro::Task<void> SupabaseGitHubRepository::unlinkIssue(QUuid linkId) {
    const QJsonObject body = actionBody(u"unlink-issue"_s, u"link_id"_s, linkId);
    co_await functions_.invokeEdgeFunction(kGitHub, body);
}

QCoro::Task<void> SupabaseGitHubRepository::setProjectIssueRepo(QUuid projectId, std::optional<QString> repoFullName) {
    // None is sent as null, so the backend clears the repository rather than keeping it.
    QJsonObject body = actionBody(u"set-project-issue-repo"_s, u"project_id"_s, projectId);
    body.insert(u"repo_full_name"_s, repoFullName ? QJsonValue(*repoFullName) : QJsonValue(QJsonValue::Null));
    co_await functions_.invokeEdgeFunction(kGitHub, body);
}

QCoro::Task<QList<GitHubPrLink>> SupabaseGitHubRepository::fetchPrLinks(QUuid taskId) {
    try {
        co_return co_await client_.from(u"github_pr_links"_s)
            .select(prLinkColumns())
            .eq(u"task_id"_s, taskId)
            .order(u"created_at"_s, false, false)
            .decode<QList<GitHubPrLink>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<GitHubPrSearchResult>> SupabaseGitHubRepository::searchPrs(QString query) {
    const QJsonObject body = withText(actionBody(u"search-prs"_s), u"query"_s, query);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<SearchReply>(kGitHub, body)).items;
}

QCoro::Task<GitHubPrLink> SupabaseGitHubRepository::linkPr(QUuid taskId, QString prUrl) {
    const QJsonObject body = withText(actionBody(u"link-pr"_s, u"task_id"_s, taskId), u"pr_url"_s, prUrl);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<LinkReply<GitHubPrLink>>(kGitHub, body)).link;
}

QCoro::Task<GitHubPrLink> SupabaseGitHubRepository::refreshPr(QUuid linkId) {
    const QJsonObject body = actionBody(u"refresh-pr"_s, u"link_id"_s, linkId);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<LinkReply<GitHubPrLink>>(kGitHub, body)).link;
}

QCoro::Task<void> SupabaseGitHubRepository::unlinkPr(QUuid linkId) {
    const QJsonObject body = actionBody(u"unlink-pr"_s, u"link_id"_s, linkId);
    co_await functions_.invokeEdgeFunction(kGitHub, body);
}

QCoro::Task<void> SupabaseGitHubRepository::autoIssue(QUuid taskId) {
    const QJsonObject body = actionBody(u"auto-issue"_s, u"task_id"_s, taskId);
    co_await functions_.invokeEdgeFunction(kGitHub, body);
}

QCoro::Task<void> SupabaseGitHubRepository::syncIssueStatus(QUuid taskId, TaskStatus status) {
    const QJsonObject body =
        withText(actionBody(u"sync-issue-status"_s, u"task_id"_s, taskId), u"status"_s, QString(rawValue(status)));
    co_await functions_.invokeEdgeFunction(kGitHub, body);
}

}  // namespace velmora
