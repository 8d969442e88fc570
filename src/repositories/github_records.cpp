#include "repositories/github_records.h"

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

GitHubConnection GitHubConnection::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .githubLogin = in.optional<QString>("github_login"_L1),
        .accountEmail = in.optional<QString>("account_email"_L1),
        .isEnabled = in.defaulted<bool>("is_enabled"_L1, true),
    };
}

void GitHubConnection::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.writeIfPresent("github_login"_L1, githubLogin);
    out.writeIfPresent("account_email"_L1, accountEmail);
    out.write("is_enabled"_L1, isEnabled);
}

size_t qHash(const GitHubConnection& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.githubLogin).add(v.accountEmail).add(v.isEnabled).result();
}

GitHubWatchedRepo GitHubWatchedRepo::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .connectionId = in.optional<QUuid>("connection_id"_L1),
        .repoFullName = in.required<QString>("repo_full_name"_L1),
        .onlyAssignedToMe = in.defaulted<bool>("only_assigned_to_me"_L1, true),
        .autoSync = in.defaulted<bool>("auto_sync"_L1, false),
        .lastSyncedAt = in.optional<QDateTime>("last_synced_at"_L1),
    };
}

void GitHubWatchedRepo::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.writeIfPresent("connection_id"_L1, connectionId);
    out.write("repo_full_name"_L1, repoFullName);
    out.write("only_assigned_to_me"_L1, onlyAssignedToMe);
    out.write("auto_sync"_L1, autoSync);
    out.writeIfPresent("last_synced_at"_L1, lastSyncedAt);
}

size_t qHash(const GitHubWatchedRepo& v, size_t seed) {
    return Hasher(seed)
        .add(v.id)
        .add(v.connectionId)
        .add(v.repoFullName)
        .add(v.onlyAssignedToMe)
        .add(v.autoSync)
        .add(v.lastSyncedAt)
        .result();
}

void GitHubWatchedRepoInput::toJson(JsonOut& out) const {
    out.write("repo_full_name"_L1, repoFullName);
    out.write("only_assigned_to_me"_L1, onlyAssignedToMe);
    out.write("auto_sync"_L1, autoSync);
}

size_t qHash(const GitHubWatchedRepoInput& v, size_t seed) {
    return Hasher(seed).add(v.repoFullName).add(v.onlyAssignedToMe).add(v.autoSync).result();
}

GitHubRepo GitHubRepo::fromJson(const JsonIn& in) {
    return {.fullName = in.required<QString>("full_name"_L1), .isPrivate = in.defaulted<bool>("private"_L1, false)};
}

void GitHubRepo::toJson(JsonOut& out) const {
    out.write("full_name"_L1, fullName);
    out.write("private"_L1, isPrivate);
}

size_t qHash(const GitHubRepo& v, size_t seed) { return Hasher(seed).add(v.fullName).add(v.isPrivate).result(); }

QString GitHubIssueLink::displayTitle() const {
    if (issueTitle && !issueTitle->isEmpty()) return *issueTitle;
    return u"Issue #"_s + QString::number(issueNumber);
}

bool GitHubIssueLink::isCompleted() const {
    return state == GitHubIssueState::closed && stateReason != u"not_planned"_s;
}

GitHubIssueLink GitHubIssueLink::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .taskId = in.optional<QUuid>("task_id"_L1),
        .repoFullName = in.defaulted<QString>("repo_full_name"_L1, {}),
        .issueNumber = in.defaulted<qint64>("issue_number"_L1, 0),
        .issueURL = in.defaulted<QString>("issue_url"_L1, {}),
        .issueTitle = in.optional<QString>("issue_title"_L1),
        .state = in.defaulted<GitHubIssueState>("issue_state"_L1, GitHubIssueState::open),
        .stateReason = in.optional<QString>("state_reason"_L1),
        .createdFrom = in.defaulted<QString>("created_from"_L1, u"velmora"_s),
    };
}

void GitHubIssueLink::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.writeIfPresent("task_id"_L1, taskId);
    out.write("repo_full_name"_L1, repoFullName);
    out.write("issue_number"_L1, issueNumber);
    out.write("issue_url"_L1, issueURL);
    out.writeIfPresent("issue_title"_L1, issueTitle);
    out.write("issue_state"_L1, state);
    out.writeIfPresent("state_reason"_L1, stateReason);
    out.write("created_from"_L1, createdFrom);
}

size_t qHash(const GitHubIssueLink& v, size_t seed) {
    return Hasher(seed)
        .add(v.id)
        .add(v.taskId)
        .add(v.repoFullName)
        .add(v.issueNumber)
        .add(v.issueURL)
        .add(v.issueTitle)
        .add(v.state)
        .add(v.stateReason)
        .add(v.createdFrom)
        .result();
}

QString GitHubPrLink::displayTitle() const {
    if (prTitle && !prTitle->isEmpty()) return *prTitle;
    return u"Pull request #"_s + QString::number(prNumber);
}

GitHubPrLink GitHubPrLink::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .taskId = in.optional<QUuid>("task_id"_L1),
        .repoFullName = in.defaulted<QString>("repo_full_name"_L1, {}),
        .prNumber = in.defaulted<qint64>("pr_number"_L1, 0),
        .prURL = in.defaulted<QString>("pr_url"_L1, {}),
        .prTitle = in.optional<QString>("pr_title"_L1),
        .state = in.defaulted<GitHubPrState>("pr_state"_L1, GitHubPrState::open),
        .isDraft = in.defaulted<bool>("is_draft"_L1, false),
        .checksStatus = in.optional<GitHubChecksStatus>("checks_status"_L1),
        .mergedAt = in.optional<QDateTime>("merged_at"_L1),
        .headRef = in.optional<QString>("head_ref"_L1),
        .baseRef = in.optional<QString>("base_ref"_L1),
    };
}

void GitHubPrLink::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.writeIfPresent("task_id"_L1, taskId);
    out.write("repo_full_name"_L1, repoFullName);
    out.write("pr_number"_L1, prNumber);
    out.write("pr_url"_L1, prURL);
    out.writeIfPresent("pr_title"_L1, prTitle);
    out.write("pr_state"_L1, state);
    out.write("is_draft"_L1, isDraft);
    out.writeIfPresent("checks_status"_L1, checksStatus);
    out.writeIfPresent("merged_at"_L1, mergedAt);
    out.writeIfPresent("head_ref"_L1, headRef);
    out.writeIfPresent("base_ref"_L1, baseRef);
}

size_t qHash(const GitHubPrLink& v, size_t seed) {
    return Hasher(seed)
        .add(v.id)
        .add(v.taskId)
        .add(v.repoFullName)
        .add(v.prNumber)
        .add(v.prURL)
        .add(v.prTitle)
        .add(v.state)
        .add(v.isDraft)
        .add(v.checksStatus)
        .add(v.mergedAt)
        .add(v.headRef)
        .add(v.baseRef)
        .result();
}

GitHubPrSearchResult GitHubPrSearchResult::fromJson(const JsonIn& in) {
    return {
        .repoFullName = in.defaulted<QString>("repo_full_name"_L1, {}),
        .prNumber = in.defaulted<qint64>("pr_number"_L1, 0),
        .prURL = in.defaulted<QString>("pr_url"_L1, {}),
        .prTitle = in.defaulted<QString>("pr_title"_L1, {}),
        .isDraft = in.defaulted<bool>("is_draft"_L1, false),
    };
}

void GitHubPrSearchResult::toJson(JsonOut& out) const {
    out.write("repo_full_name"_L1, repoFullName);
    out.write("pr_number"_L1, prNumber);
    out.write("pr_url"_L1, prURL);
    out.write("pr_title"_L1, prTitle);
    out.write("is_draft"_L1, isDraft);
}

size_t qHash(const GitHubPrSearchResult& v, size_t seed) {
    return Hasher(seed).add(v.repoFullName).add(v.prNumber).add(v.prURL).add(v.prTitle).add(v.isDraft).result();
}

GitHubImportOutcome GitHubImportOutcome::fromJson(const JsonIn& in) {
    return {.created = in.defaulted<qint64>("created"_L1, 0), .deduped = in.defaulted<qint64>("deduped"_L1, 0)};
}

}  // namespace velmora
