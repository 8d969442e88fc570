#pragma once
// The workspace's GitHub integration as the "github" function and the link tables carry it:
// connected accounts, watched repositories and their settings, the repositories a connection
// sees, the links between tasks and issues or pull requests, pull requests found by a search,
// the counts of an import, and the workspace's merge action and issue sync mode.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/enum_table.h"
#include "foundation/json_coding.h"
#include "models/coding_extras.h"

namespace velmora {

// How a task and its linked issue close each other: not at all, closing the issue closes the
// task, or either side closes both.
enum class GitHubIssueSyncMode { off, fromGitHub, twoWay };
// What a merged pull request does to its task: nothing, tell the assignees, or complete it.
enum class GitHubPrMergeAction { none, notify, complete };
enum class GitHubIssueState { open, closed };
enum class GitHubPrState { open, closed, merged };
enum class GitHubChecksStatus { success, failure, pending, neutral };

template <>
struct EnumTable<GitHubIssueSyncMode> {
    static constexpr std::array values{EnumCase{GitHubIssueSyncMode::off, "off"},
                                       EnumCase{GitHubIssueSyncMode::fromGitHub, "from_github"},
                                       EnumCase{GitHubIssueSyncMode::twoWay, "two_way"}};
    static constexpr GitHubIssueSyncMode fallback = GitHubIssueSyncMode::twoWay;
};
template <>
struct EnumTable<GitHubPrMergeAction> {
    static constexpr std::array values{EnumCase{GitHubPrMergeAction::none, "none"},
                                       EnumCase{GitHubPrMergeAction::notify, "notify"},
                                       EnumCase{GitHubPrMergeAction::complete, "complete"}};
    static constexpr GitHubPrMergeAction fallback = GitHubPrMergeAction::notify;
};
template <>
struct EnumTable<GitHubIssueState> {
    static constexpr std::array values{EnumCase{GitHubIssueState::open, "open"}, EnumCase{GitHubIssueState::closed, "closed"}};
    static constexpr GitHubIssueState fallback = GitHubIssueState::open;
};
template <>
struct EnumTable<GitHubPrState> {
    static constexpr std::array values{EnumCase{GitHubPrState::open, "open"}, EnumCase{GitHubPrState::closed, "closed"},
                                       EnumCase{GitHubPrState::merged, "merged"}};
    static constexpr GitHubPrState fallback = GitHubPrState::open;
};
template <>
struct EnumTable<GitHubChecksStatus> {
    static constexpr std::array values{EnumCase{GitHubChecksStatus::success, "success"},
                                       EnumCase{GitHubChecksStatus::failure, "failure"},
                                       EnumCase{GitHubChecksStatus::pending, "pending"},
                                       EnumCase{GitHubChecksStatus::neutral, "neutral"}};
    static constexpr GitHubChecksStatus fallback = GitHubChecksStatus::neutral;
};

struct GitHubConnection {
    QUuid id;
    std::optional<QString> githubLogin;
    std::optional<QString> accountEmail;
    bool isEnabled = true;

    static GitHubConnection fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const GitHubConnection&, const GitHubConnection&) = default;
};
size_t qHash(const GitHubConnection& value, size_t seed = 0);

// `onlyAssignedToMe` imports only the issues assigned to the connected account; `autoSync`
// keeps the repository in step without a manual import.
struct GitHubWatchedRepo {
    QUuid id;
    std::optional<QUuid> connectionId;
    QString repoFullName;
    bool onlyAssignedToMe = true;
    bool autoSync = false;
    std::optional<QDateTime> lastSyncedAt;

    static GitHubWatchedRepo fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const GitHubWatchedRepo&, const GitHubWatchedRepo&) = default;
};
size_t qHash(const GitHubWatchedRepo& value, size_t seed = 0);

// One repository's settings when the watched set is replaced; only ever sent.
struct GitHubWatchedRepoInput {
    QString repoFullName;
    bool onlyAssignedToMe = true;
    bool autoSync = false;

    void toJson(JsonOut& out) const;
    friend bool operator==(const GitHubWatchedRepoInput&, const GitHubWatchedRepoInput&) = default;
};
size_t qHash(const GitHubWatchedRepoInput& value, size_t seed = 0);

// A repository a connection can see; identified by its full name ("owner/name").
struct GitHubRepo {
    QString fullName;
    bool isPrivate = false;

    const QString& id() const { return fullName; }

    static GitHubRepo fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const GitHubRepo&, const GitHubRepo&) = default;
};
size_t qHash(const GitHubRepo& value, size_t seed = 0);

struct GitHubIssueLink {
    QUuid id;
    std::optional<QUuid> taskId;
    QString repoFullName;
    qint64 issueNumber = 0;
    QString issueURL;
    std::optional<QString> issueTitle;
    GitHubIssueState state = GitHubIssueState::open;
    std::optional<QString> stateReason;  // GitHub's reason for closing, e.g. "completed", "not_planned"
    QString createdFrom = QStringLiteral("velmora");

    // The title, or "Issue #12" when it has none.
    QString displayTitle() const;
    // Closed for any reason but "not planned".
    bool isCompleted() const;

    static GitHubIssueLink fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const GitHubIssueLink&, const GitHubIssueLink&) = default;
};
size_t qHash(const GitHubIssueLink& value, size_t seed = 0);

struct GitHubPrLink {
    QUuid id;
    std::optional<QUuid> taskId;
    QString repoFullName;
    qint64 prNumber = 0;
    QString prURL;
    std::optional<QString> prTitle;
    GitHubPrState state = GitHubPrState::open;
    bool isDraft = false;
    std::optional<GitHubChecksStatus> checksStatus;
    std::optional<QDateTime> mergedAt;
    std::optional<QString> headRef;
    std::optional<QString> baseRef;

    // The title, or "Pull request #7" when it has none.
    QString displayTitle() const;

    static GitHubPrLink fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const GitHubPrLink&, const GitHubPrLink&) = default;
};
size_t qHash(const GitHubPrLink& value, size_t seed = 0);

// A pull request a search found; any object reads, every field having a default. Identified
// by its address.
struct GitHubPrSearchResult {
    QString repoFullName;
    qint64 prNumber = 0;
    QString prURL;
    QString prTitle;
    bool isDraft = false;

    const QString& id() const { return prURL; }

    static GitHubPrSearchResult fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const GitHubPrSearchResult&, const GitHubPrSearchResult&) = default;
};
size_t qHash(const GitHubPrSearchResult& value, size_t seed = 0);

// The counts of an import of open issues: new tasks, and issues that already had one.
struct GitHubImportOutcome {
    qint64 created = 0;
    qint64 deduped = 0;

    static GitHubImportOutcome fromJson(const JsonIn& in);
    friend bool operator==(const GitHubImportOutcome&, const GitHubImportOutcome&) = default;
};

}  // namespace velmora
