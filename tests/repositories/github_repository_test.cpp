// The GitHub integration: its records' defaults, encodings and derived texts, the "github"
// bodies of every operation, the two link reads, and how replies are read.
#include <gtest/gtest.h>

#include "models/model_test_support.h"
#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid taskId = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid connectionId = QUuid::fromString(u"{cccccccc-0000-4000-8000-00000000000c}"_s);
const QUuid workspaceId = QUuid::fromString(u"{dddddddd-0000-4000-8000-00000000000d}"_s);
const QUuid linkId = QUuid::fromString(u"{eeeeeeee-0000-4000-8000-00000000000e}"_s);
const QUuid projectId = QUuid::fromString(u"{ffffffff-0000-4000-8000-00000000000f}"_s);
// The link's id as a JSON member, to build fixtures from literals.
#define LINK_ID R"("id":"eeeeeeee-0000-4000-8000-00000000000e")"

TEST(GitHubRecords, MissingKeysTakeTheirDefaults) {
    test::runDecodeCases<GitHubConnection>({
        {"no is_enabled", "{" LINK_ID "}", false, [](const auto& c) { EXPECT_TRUE(c.isEnabled); }},
        {"null is_enabled", "{" LINK_ID "," R"("is_enabled":null)" "}", false, [](const auto& c) { EXPECT_TRUE(c.isEnabled); }},
        {"is_enabled as text", "{" LINK_ID "," R"("is_enabled":"no")" "}", true},
        {"no id", R"({"github_login":"ada"})", true},
    });
    test::runDecodeCases<GitHubWatchedRepo>({
        {"id and name only", "{" LINK_ID "," R"("repo_full_name":"velmora/app")" "}", false,
         [](const auto& r) {
             EXPECT_EQ(r, (GitHubWatchedRepo{.id = linkId, .repoFullName = u"velmora/app"_s}));
             EXPECT_FALSE(r.connectionId);
             EXPECT_TRUE(r.onlyAssignedToMe);
             EXPECT_FALSE(r.autoSync);
             EXPECT_FALSE(r.lastSyncedAt);
         }},
        {"no name", "{" LINK_ID "}", true},
    });
    test::runDecodeCases<GitHubRepo>({
        {"name only", R"({"full_name":"velmora/app"})", false, [](const auto& r) { EXPECT_FALSE(r.isPrivate); }},
        {"no name", R"({"private":true})", true},
    });
    test::runDecodeCases<GitHubIssueLink>({
        {"id only", "{" LINK_ID "}", false,
         [](const GitHubIssueLink& l) {
             EXPECT_EQ(l, (GitHubIssueLink{.id = linkId}));
             EXPECT_EQ(l.repoFullName, QString());
             EXPECT_EQ(l.issueURL, QString());
             EXPECT_EQ(l.issueNumber, 0);
             EXPECT_EQ(l.state, GitHubIssueState::open);
             EXPECT_EQ(l.createdFrom, u"velmora"_s);
             EXPECT_EQ(l.displayTitle(), u"Issue #0"_s);
         }},
        {"a pull request's state", "{" LINK_ID "," R"("issue_state":"merged")" "}", false,
         [](const auto& l) { EXPECT_EQ(l.state, GitHubIssueState::open); }},
        {"closed", "{" LINK_ID "," R"("issue_state":"closed")" "}", false,
         [](const auto& l) { EXPECT_EQ(l.state, GitHubIssueState::closed); }},
        {"a state that is no text", "{" LINK_ID "," R"("issue_state":1)" "}", true},
        {"a number with a fraction", "{" LINK_ID "," R"("issue_number":2.5)" "}", true},
    });
    test::runDecodeCases<GitHubPrLink>({
        {"id only", "{" LINK_ID "}", false,
         [](const GitHubPrLink& l) {
             EXPECT_EQ(l, (GitHubPrLink{.id = linkId}));
             EXPECT_FALSE(l.checksStatus);  // missing stays missing, not neutral
         }},
        {"an unknown state and checks", "{" LINK_ID "," R"("pr_state":"draft","checks_status":"skipped")" "}", false,
         [](const auto& l) {
             EXPECT_EQ(l.state, GitHubPrState::open);
             EXPECT_EQ(l.checksStatus, GitHubChecksStatus::neutral);
         }},
        {"merged", "{" LINK_ID "," R"("pr_state":"merged","merged_at":"2025-03-01T09:30:00.5+00:00")" "}", false,
         [](const auto& l) {
             EXPECT_EQ(l.state, GitHubPrState::merged);
             EXPECT_EQ(l.mergedAt, QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0, 500), Qt::UTC));
         }},
        {"a date in no known form", "{" LINK_ID "," R"("merged_at":"01/03/2025")" "}", true},
    });
    test::runDecodeCases<GitHubPrSearchResult>({
        {"an empty object", "{}", false,
         [](const auto& r) { EXPECT_EQ(r, GitHubPrSearchResult{}); }},
        {"a draft as text", R"({"is_draft":"yes"})", true},
    });
    EXPECT_EQ(test::decode<GitHubImportOutcome>("{}"), GitHubImportOutcome{});
    EXPECT_EQ(test::decode<GitHubImportOutcome>(R"({"created":3,"deduped":null})"), (GitHubImportOutcome{3, 0}));
}

TEST(GitHubRecords, EncodingLeavesAbsentFieldsOut) {
    const GitHubPrLink bare{.id = linkId};
    EXPECT_EQ(test::keysOf(test::encode(bare)),
              test::sortedKeys({u"id"_s, u"repo_full_name"_s, u"pr_number"_s, u"pr_url"_s, u"pr_state"_s, u"is_draft"_s}));
    EXPECT_EQ(test::keysOf(test::encode(GitHubIssueLink{.id = linkId})),
              test::sortedKeys({u"id"_s, u"repo_full_name"_s, u"issue_number"_s, u"issue_url"_s, u"issue_state"_s,
                                u"created_from"_s}));
    EXPECT_EQ(test::keysOf(test::encode(GitHubConnection{.id = connectionId})), test::sortedKeys({u"id"_s, u"is_enabled"_s}));
    EXPECT_EQ(test::encode(GitHubWatchedRepoInput{u"velmora/app"_s, false, true}),
              (QJsonObject{{u"repo_full_name"_s, u"velmora/app"_s}, {u"only_assigned_to_me"_s, false}, {u"auto_sync"_s, true}}));

    const QDateTime at(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    test::expectRoundTrip(GitHubPrLink{.id = linkId, .taskId = taskId, .repoFullName = u"velmora/app"_s, .prNumber = 7,
                                       .prURL = u"https://github.com/velmora/app/pull/7"_s, .prTitle = u"Faster sync"_s,
                                       .state = GitHubPrState::merged, .isDraft = true,
                                       .checksStatus = GitHubChecksStatus::failure, .mergedAt = at,
                                       .headRef = u"sync"_s, .baseRef = u"main"_s});
    test::expectRoundTrip(GitHubIssueLink{.id = linkId, .taskId = taskId, .issueNumber = 12, .issueTitle = u"Crash"_s,
                                          .state = GitHubIssueState::closed, .stateReason = u"completed"_s,
                                          .createdFrom = u"github"_s});
    test::expectRoundTrip(GitHubWatchedRepo{.id = linkId, .connectionId = connectionId, .repoFullName = u"a/b"_s,
                                            .onlyAssignedToMe = false, .autoSync = true, .lastSyncedAt = at});
    test::expectRoundTrip(GitHubConnection{.id = connectionId, .githubLogin = u"ada"_s, .isEnabled = false});
    test::expectRoundTrip(GitHubRepo{u"a/b"_s, true});
    test::expectRoundTrip(GitHubPrSearchResult{u"a/b"_s, 3, u"https://github.com/a/b/pull/3"_s, u"Fix"_s, true});
}

TEST(GitHubRecords, TitlesAndCompletion) {
    EXPECT_EQ((GitHubIssueLink{.issueNumber = 42, .issueTitle = u""_s}).displayTitle(), u"Issue #42"_s);
    EXPECT_EQ((GitHubIssueLink{.issueNumber = 42, .issueTitle = u"Crash on save"_s}).displayTitle(), u"Crash on save"_s);
    EXPECT_EQ((GitHubPrLink{.prNumber = 7}).displayTitle(), u"Pull request #7"_s);
    EXPECT_EQ((GitHubPrLink{.prNumber = 7, .prTitle = u""_s}).displayTitle(), u"Pull request #7"_s);
    EXPECT_EQ((GitHubPrLink{.prNumber = 7, .prTitle = u"Sync"_s}).displayTitle(), u"Sync"_s);

    struct Case {
        GitHubIssueState state;
        std::optional<QString> reason;
        bool completed;
    };
    for (const Case& c : {Case{GitHubIssueState::closed, std::nullopt, true}, Case{GitHubIssueState::closed, u"completed"_s, true},
                          Case{GitHubIssueState::closed, u"duplicate"_s, true},
                          Case{GitHubIssueState::closed, u"not_planned"_s, false},
                          Case{GitHubIssueState::open, std::nullopt, false}, Case{GitHubIssueState::open, u"completed"_s, false}}) {
        EXPECT_EQ((GitHubIssueLink{.state = c.state, .stateReason = c.reason}).isCompleted(), c.completed)
            << rawValue(c.state).data() << ' ' << c.reason.value_or(u"-"_s).toStdString();
    }

    // One pull request (by its address), told apart by what else it says.
    const GitHubPrSearchResult a{.prURL = u"https://github.com/a/b/pull/3"_s, .prTitle = u"Fix"_s};
    const GitHubPrSearchResult b{.prURL = u"https://github.com/a/b/pull/3"_s, .prTitle = u"Fix it"_s};
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, b);
}

struct GitHubTest : test::RepositoryHarness {
    GitHubRepositoring& github() { return *bundle.github; }
    QJsonObject body(qsizetype i) const { return test::bodyOf(requests()[i]).toObject(); }
};

using Call = std::function<QCoro::Task<void>(GitHubRepositoring&)>;
template <class T>
Call dropping(std::function<QCoro::Task<T>(GitHubRepositoring&)> call) {
    return [call](GitHubRepositoring& r) -> QCoro::Task<void> { co_await call(r); };
}

TEST_F(GitHubTest, EveryActionSendsItsKeys) {
    const QString task = uuidUpper(taskId), conn = uuidUpper(connectionId), ws = uuidUpper(workspaceId),
                  link = uuidUpper(linkId), project = uuidUpper(projectId);
    const QByteArray linkReply = "{\"link\":{" LINK_ID "}}";
    struct Case {
        const char* name;
        Call call;
        QJsonObject body;
    };
    const std::vector<Case> cases{
        {"connections", dropping<QList<GitHubConnection>>([](auto& g) { return g.fetchConnections(); }),
         {{u"action"_s, u"list-connections"_s}}},
        {"watched repositories", dropping<QList<GitHubWatchedRepo>>([](auto& g) { return g.fetchWatchedRepos(); }),
         {{u"action"_s, u"list-watched-repos"_s}}},
        {"one connection's repositories", dropping<QList<GitHubRepo>>([](auto& g) { return g.fetchRepos(connectionId); }),
         {{u"action"_s, u"list-repos"_s}, {u"connection_id"_s, conn}}},
        {"every repository", dropping<QList<GitHubRepo>>([](auto& g) { return g.fetchAllRepos(); }),
         {{u"action"_s, u"list-repos"_s}}},
        {"watched set",
         [](auto& g) {
             return g.setWatchedRepos({{u"velmora/app"_s, true, false}, {u"velmora/web"_s, false, true}}, connectionId,
                                      workspaceId);
         },
         {{u"action"_s, u"set-watched-repos"_s},
          {u"connection_id"_s, conn},
          {u"workspace_id"_s, ws},
          {u"repos"_s,
           QJsonArray{QJsonObject{{u"repo_full_name"_s, u"velmora/app"_s}, {u"only_assigned_to_me"_s, true}, {u"auto_sync"_s, false}},
                      QJsonObject{{u"repo_full_name"_s, u"velmora/web"_s}, {u"only_assigned_to_me"_s, false}, {u"auto_sync"_s, true}}}}}},
        {"an empty watched set", [](auto& g) { return g.setWatchedRepos({}, connectionId, workspaceId); },
         {{u"action"_s, u"set-watched-repos"_s}, {u"connection_id"_s, conn}, {u"workspace_id"_s, ws}, {u"repos"_s, QJsonArray()}}},
        {"import", dropping<GitHubImportOutcome>([](auto& g) { return g.importIssues(connectionId, workspaceId); }),
         {{u"action"_s, u"import"_s}, {u"connection_id"_s, conn}, {u"workspace_id"_s, ws}}},
        {"switched off", [](auto& g) { return g.setEnabled(false, connectionId); },
         {{u"action"_s, u"set-enabled"_s}, {u"connection_id"_s, conn}, {u"enabled"_s, false}}},
        {"disconnect", [](auto& g) { return g.disconnect(connectionId); },
         {{u"action"_s, u"disconnect"_s}, {u"connection_id"_s, conn}}},
        {"merge action", dropping<GitHubPrMergeAction>([](auto& g) { return g.fetchPrMergeAction(workspaceId); }),
         {{u"action"_s, u"get-workspace-settings"_s}, {u"workspace_id"_s, ws}}},
        {"sync mode", dropping<GitHubIssueSyncMode>([](auto& g) { return g.fetchIssueSyncMode(workspaceId); }),
         {{u"action"_s, u"get-workspace-settings"_s}, {u"workspace_id"_s, ws}}},
        {"set merge action", [](auto& g) { return g.setPrMergeAction(GitHubPrMergeAction::complete, workspaceId); },
         {{u"action"_s, u"set-pr-merge-action"_s}, {u"workspace_id"_s, ws}, {u"merge_action"_s, u"complete"_s}}},
        {"set sync mode", [](auto& g) { return g.setIssueSyncMode(GitHubIssueSyncMode::fromGitHub, workspaceId); },
         {{u"action"_s, u"set-issue-sync-mode"_s}, {u"workspace_id"_s, ws}, {u"mode"_s, u"from_github"_s}}},
        {"create issue", dropping<GitHubIssueLink>([](auto& g) { return g.createIssue(taskId, u"velmora/app"_s); }),
         {{u"action"_s, u"create-issue"_s}, {u"task_id"_s, task}, {u"repo_full_name"_s, u"velmora/app"_s}}},
        {"link issue, address as typed",
         dropping<GitHubIssueLink>([](auto& g) { return g.linkIssue(taskId, u" github.com/a/b/issues/1 "_s); }),
         {{u"action"_s, u"link-issue"_s}, {u"task_id"_s, task}, {u"issue_url"_s, u" github.com/a/b/issues/1 "_s}}},
        {"refresh issue", dropping<GitHubIssueLink>([](auto& g) { return g.refreshIssue(linkId); }),
         {{u"action"_s, u"refresh-issue"_s}, {u"link_id"_s, link}}},
        {"unlink issue", [](auto& g) { return g.unlinkIssue(linkId); }, {{u"action"_s, u"unlink-issue"_s}, {u"link_id"_s, link}}},
        {"project repository", [](auto& g) { return g.setProjectIssueRepo(projectId, u"velmora/app"_s); },
         {{u"action"_s, u"set-project-issue-repo"_s}, {u"project_id"_s, project}, {u"repo_full_name"_s, u"velmora/app"_s}}},
        {"no project repository", [](auto& g) { return g.setProjectIssueRepo(projectId, std::nullopt); },
         {{u"action"_s, u"set-project-issue-repo"_s}, {u"project_id"_s, project}, {u"repo_full_name"_s, QJsonValue::Null}}},
        {"search", dropping<QList<GitHubPrSearchResult>>([](auto& g) { return g.searchPrs(u"sync "_s); }),
         {{u"action"_s, u"search-prs"_s}, {u"query"_s, u"sync "_s}}},
        {"link pull request",
         dropping<GitHubPrLink>([](auto& g) { return g.linkPr(taskId, u"https://github.com/a/b/pull/3"_s); }),
         {{u"action"_s, u"link-pr"_s}, {u"task_id"_s, task}, {u"pr_url"_s, u"https://github.com/a/b/pull/3"_s}}},
        {"refresh pull request", dropping<GitHubPrLink>([](auto& g) { return g.refreshPr(linkId); }),
         {{u"action"_s, u"refresh-pr"_s}, {u"link_id"_s, link}}},
        {"unlink pull request", [](auto& g) { return g.unlinkPr(linkId); }, {{u"action"_s, u"unlink-pr"_s}, {u"link_id"_s, link}}},
        {"new task", [](auto& g) { return g.autoIssue(taskId); }, {{u"action"_s, u"auto-issue"_s}, {u"task_id"_s, task}}},
        {"new status", [](auto& g) { return g.syncIssueStatus(taskId, TaskStatus::inProgress); },
         {{u"action"_s, u"sync-issue-status"_s}, {u"task_id"_s, task}, {u"status"_s, u"in_progress"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rc.transport->clear();
        reply(linkReply);  // read only by the operations that want a link
        test::finish(c.call(github()));
        ASSERT_EQ(lines(), QStringList{u"POST functions:github"_s});
        EXPECT_EQ(body(0), c.body);
    }
}

TEST_F(GitHubTest, LinksAreReadFromTheirTables) {
    reply("[]");
    EXPECT_FALSE(test::finish(github().fetchIssueLink(taskId)));
    reply("[{" LINK_ID R"(,"task_id":"aaaaaaaa-0000-4000-8000-00000000000a","issue_number":3}])");
    EXPECT_EQ(test::finish(github().fetchIssueLink(taskId)), (GitHubIssueLink{.id = linkId, .taskId = taskId, .issueNumber = 3}));
    reply("[]");
    EXPECT_TRUE(test::finish(github().fetchPrLinks(taskId)).isEmpty());
    const QString task = uuidUpper(taskId);
    EXPECT_EQ(lines(), (QStringList{
                           u"GET task_github_issues?select="_s + SupabaseGitHubRepository::issueLinkColumns() +
                               u"&task_id=eq."_s + task + u"&limit=1"_s,
                           u"GET task_github_issues?select="_s + SupabaseGitHubRepository::issueLinkColumns() +
                               u"&task_id=eq."_s + task + u"&limit=1"_s,
                           u"GET github_pr_links?select="_s + SupabaseGitHubRepository::prLinkColumns() + u"&task_id=eq."_s +
                               task + u"&order=created_at.desc.nullslast"_s,
                       }));
    refuse();
    EXPECT_EQ(test::failureOf(github().fetchPrLinks(taskId)).kind(), AppError::Kind::server);
    reply(R"([{"task_id":"aaaaaaaa-0000-4000-8000-00000000000a"}])");
    EXPECT_EQ(test::failureOf(github().fetchIssueLink(taskId)).kind(), AppError::Kind::decoding);
}

TEST_F(GitHubTest, RepliesWithoutTheirMembersTakeTheDefaults) {
    for (int i = 0; i < 8; ++i) reply("{}");
    EXPECT_TRUE(test::finish(github().fetchConnections()).isEmpty());
    EXPECT_TRUE(test::finish(github().fetchWatchedRepos()).isEmpty());
    EXPECT_TRUE(test::finish(github().fetchRepos(connectionId)).isEmpty());
    EXPECT_TRUE(test::finish(github().fetchAllRepos()).isEmpty());
    EXPECT_TRUE(test::finish(github().searchPrs(u"x"_s)).isEmpty());
    EXPECT_EQ(test::finish(github().fetchPrMergeAction(workspaceId)), GitHubPrMergeAction::notify);
    EXPECT_EQ(test::finish(github().fetchIssueSyncMode(workspaceId)), GitHubIssueSyncMode::twoWay);
    EXPECT_EQ(test::finish(github().importIssues(connectionId, workspaceId)), GitHubImportOutcome{});

    reply(R"({"pr_merge_action":"none","issue_sync_mode":"off"})");
    reply(R"({"pr_merge_action":"none","issue_sync_mode":"off"})");
    EXPECT_EQ(test::finish(github().fetchPrMergeAction(workspaceId)), GitHubPrMergeAction::none);
    EXPECT_EQ(test::finish(github().fetchIssueSyncMode(workspaceId)), GitHubIssueSyncMode::off);
    reply(R"({"pr_merge_action":"rebase","issue_sync_mode":"manual"})");
    reply(R"({"pr_merge_action":"rebase","issue_sync_mode":"manual"})");
    EXPECT_EQ(test::finish(github().fetchPrMergeAction(workspaceId)), GitHubPrMergeAction::notify);
    EXPECT_EQ(test::finish(github().fetchIssueSyncMode(workspaceId)), GitHubIssueSyncMode::twoWay);
    reply(R"({"pr_merge_action":2})");
    EXPECT_EQ(test::failureOf(github().fetchPrMergeAction(workspaceId)).kind(), AppError::Kind::decoding);
    reply(R"({"repos":{"full_name":"a/b"}})");
    EXPECT_EQ(test::failureOf(github().fetchAllRepos()).kind(), AppError::Kind::decoding);
    reply(R"({"repos":[{"full_name":"a/b"},{"private":true}]})");
    EXPECT_EQ(test::failureOf(github().fetchAllRepos()).kind(), AppError::Kind::decoding);
    reply(R"({"results":[{},{"pr_url":"u","pr_number":4}]})");
    EXPECT_EQ(test::finish(github().searchPrs(u"x"_s)).size(), 2);

    // The operations that return a link fail without one.
    const std::vector<std::pair<const char*, Call>> links{
        {"create issue", dropping<GitHubIssueLink>([](auto& g) { return g.createIssue(taskId, u"a/b"_s); })},
        {"link issue", dropping<GitHubIssueLink>([](auto& g) { return g.linkIssue(taskId, u"u"_s); })},
        {"refresh issue", dropping<GitHubIssueLink>([](auto& g) { return g.refreshIssue(linkId); })},
        {"link pull request", dropping<GitHubPrLink>([](auto& g) { return g.linkPr(taskId, u"u"_s); })},
        {"refresh pull request", dropping<GitHubPrLink>([](auto& g) { return g.refreshPr(linkId); })},
    };
    for (const auto& [name, call] : links) {
        SCOPED_TRACE(name);
        reply(R"({"ok":true})");
        EXPECT_EQ(test::failureOf(call(github())).kind(), AppError::Kind::decoding);
        reply(R"({"link":{"repo_full_name":"a/b"}})");
        EXPECT_EQ(test::failureOf(call(github())).kind(), AppError::Kind::decoding);
    }
}

TEST_F(GitHubTest, IgnoredRepliesAreNeverReadAndRefusalsAreServerErrors) {
    reply("not json");
    test::finish(github().unlinkPr(linkId));
    reply(R"({"error":"ignored on success"})");
    test::finish(github().autoIssue(taskId));
    rc.transport->enqueue(503, R"({"error":"GitHub is not connected on the local backend."})");
    const AppError refused = test::failureOf(github().disconnect(connectionId));
    EXPECT_EQ(refused.kind(), AppError::Kind::server);
    EXPECT_EQ(refused.text(), u"GitHub is not connected on the local backend."_s);
}

}  // namespace
}  // namespace velmora
