// GitHub, Gmail, Google Calendar and Zoom against the local backend: the link and suggestion
// tables show each person only what is theirs, and with no account connected the lists are
// empty while every change says plainly that the service is not connected.
#include <gtest/gtest.h>

#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct IntegrationsLive : test::LiveRepositories {
    QUuid task;

    void SetUp() override {
        LiveRepositories::SetUp();
        task = newTask(u"Ship the importer"_s);
    }

    QUuid newTask(const QString& title) const {
        const QJsonValue rows = test::rest(owner.user.accessToken, "POST", u"/rest/v1/tasks"_s,
                                           QJsonObject{{u"project_id"_s, uuidUpper(project)}, {u"title"_s, title}});
        return QUuid(rows.toArray().first()[u"id"_s].toString());
    }
    // A row only the backend writes.
    static QUuid insertAsService(const QString& table, const QJsonObject& row) {
        const QJsonValue rows = test::rest(test::serviceKey(), "POST", u"/rest/v1/"_s + table, row);
        return QUuid(rows.toArray().first()[u"id"_s].toString());
    }
};

TEST_F(IntegrationsLive, LinksShowOnlyToThoseWhoCanReadTheTask) {
    GitHubRepositoring& github = *owner.repos.github;
    EXPECT_FALSE(test::finish(github.fetchIssueLink(task)));
    EXPECT_TRUE(test::finish(github.fetchPrLinks(task)).isEmpty());

    const QString taskText = uuidUpper(task);
    const QUuid issue = insertAsService(u"task_github_issues"_s, {{u"task_id"_s, taskText},
                                                                 {u"repo_full_name"_s, u"velmora/app"_s},
                                                                 {u"issue_number"_s, 12},
                                                                 {u"issue_state"_s, u"closed"_s},
                                                                 {u"state_reason"_s, u"not_planned"_s}});
    const QUuid older = insertAsService(u"github_pr_links"_s, {{u"task_id"_s, taskText},
                                                              {u"pr_number"_s, 3},
                                                              {u"created_at"_s, u"2025-03-01T09:00:00Z"_s}});
    const QUuid newer = insertAsService(u"github_pr_links"_s, {{u"task_id"_s, taskText},
                                                              {u"pr_number"_s, 4},
                                                              {u"pr_state"_s, u"merged"_s},
                                                              {u"checks_status"_s, u"success"_s},
                                                              {u"created_at"_s, u"2025-03-02T09:00:00Z"_s}});

    const auto link = test::finish(github.fetchIssueLink(task));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->id, issue);
    EXPECT_EQ(link->taskId, task);
    EXPECT_EQ(link->displayTitle(), u"Issue #12"_s);
    EXPECT_FALSE(link->isCompleted());
    EXPECT_EQ(link->createdFrom, u"velmora"_s);
    const QList<GitHubPrLink> prs = test::finish(github.fetchPrLinks(task));
    ASSERT_EQ(prs.size(), 2);
    EXPECT_EQ(prs[0].id, newer);
    EXPECT_EQ(prs[0].state, GitHubPrState::merged);
    EXPECT_EQ(prs[0].checksStatus, GitHubChecksStatus::success);
    EXPECT_EQ(prs[1].id, older);
    EXPECT_FALSE(prs[1].checksStatus);

    const test::Person stranger = test::Person::signUp();
    EXPECT_FALSE(test::finish(stranger.repos.github->fetchIssueLink(task)));
    EXPECT_TRUE(test::finish(stranger.repos.github->fetchPrLinks(task)).isEmpty());
    const test::Person teammate = test::Person::signUp();
    test::addMember(owner, workspace, teammate);
    EXPECT_EQ(test::finish(teammate.repos.github->fetchPrLinks(task)).size(), 2);
}

TEST_F(IntegrationsLive, SuggestionsShowOnlyToTheirOwnPerson) {
    GmailRepositoring& gmail = *owner.repos.gmail;
    EXPECT_TRUE(test::finish(gmail.fetchSuggestions()).isEmpty());

    const QString me = owner.user.id;
    const QUuid sure = insertAsService(u"email_task_suggestions"_s,
                                       {{u"user_id"_s, me}, {u"subject"_s, u"Invoice"_s}, {u"confidence"_s, 0.9}});
    const QUuid unsureOld = insertAsService(u"email_task_suggestions"_s, {{u"user_id"_s, me},
                                                                         {u"confidence"_s, 0.4},
                                                                         {u"proposed_priority"_s, u"urgent"_s},
                                                                         {u"created_at"_s, u"2025-03-01T09:00:00Z"_s}});
    const QUuid unsureNew = insertAsService(u"email_task_suggestions"_s, {{u"user_id"_s, me},
                                                                         {u"confidence"_s, 0.4},
                                                                         {u"created_at"_s, u"2025-03-02T09:00:00Z"_s}});
    const QUuid guess = insertAsService(u"email_task_suggestions"_s,
                                        {{u"user_id"_s, me}, {u"proposed_title"_s, u"Reply to Ada"_s}});
    insertAsService(u"email_task_suggestions"_s, {{u"user_id"_s, me}, {u"status"_s, u"dismissed"_s}});
    const test::Person other = test::Person::signUp();
    insertAsService(u"email_task_suggestions"_s, {{u"user_id"_s, other.user.id}, {u"confidence"_s, 1.0}});

    const QList<EmailTaskSuggestion> mine = test::finish(gmail.fetchSuggestions());
    QList<QUuid> ids;
    for (const EmailTaskSuggestion& s : mine) ids.append(s.id);
    EXPECT_EQ(ids, (QList<QUuid>{sure, unsureNew, unsureOld, guess}));
    EXPECT_EQ(mine[0].proposedTitle, u"Invoice"_s);
    EXPECT_EQ(mine[1].proposedTitle, u"Something from your inbox"_s);
    EXPECT_EQ(mine[2].proposedPriority, TaskPriority::medium);
    EXPECT_EQ(mine[3].proposedTitle, u"Reply to Ada"_s);

    EXPECT_EQ(test::finish(other.repos.gmail->fetchSuggestions()).size(), 1);
}

TEST_F(IntegrationsLive, NothingIsConnectedSoListsAreEmpty) {
    GitHubRepositoring& github = *owner.repos.github;
    const QUuid ws(workspace);
    const QUuid someone = QUuid::createUuid();
    EXPECT_TRUE(test::finish(github.fetchConnections()).isEmpty());
    EXPECT_TRUE(test::finish(github.fetchWatchedRepos()).isEmpty());
    EXPECT_TRUE(test::finish(github.fetchRepos(someone)).isEmpty());
    EXPECT_TRUE(test::finish(github.fetchAllRepos()).isEmpty());
    EXPECT_TRUE(test::finish(github.searchPrs(u"importer"_s)).isEmpty());
    EXPECT_EQ(test::finish(github.fetchPrMergeAction(ws)), GitHubPrMergeAction::notify);
    EXPECT_EQ(test::finish(github.fetchIssueSyncMode(ws)), GitHubIssueSyncMode::twoWay);
    // The task repository's follow-ups succeed: nothing is linked, so there is nothing to do.
    test::finish(github.autoIssue(task));
    test::finish(github.syncIssueStatus(task, TaskStatus::done));

    EXPECT_TRUE(test::finish(owner.repos.gmail->fetchConnections()).isEmpty());
    IntegrationsRepositoring& integrations = *owner.repos.integrations;
    EXPECT_TRUE(test::finish(integrations.listGoogleCalendarConnections()).isEmpty());
    EXPECT_TRUE(test::finish(integrations.listZoomConnections()).isEmpty());
    const QDateTime monday(QDate(2025, 3, 10), QTime(0, 0), Qt::UTC);
    EXPECT_TRUE(test::finish(integrations.fetchGoogleEvents(monday, monday.addDays(7))).isEmpty());
}

TEST_F(IntegrationsLive, EveryChangeSaysTheServiceIsNotConnected) {
    GitHubRepositoring& github = *owner.repos.github;
    GmailRepositoring& gmail = *owner.repos.gmail;
    IntegrationsRepositoring& calendar = *owner.repos.integrations;
    const QUuid ws(workspace);
    const QUuid id = QUuid::createUuid();
    const auto drop = [](auto task) -> QCoro::Task<void> { co_await std::move(task); };
    const QString gitHub = u"GitHub is not connected on the local backend."_s;
    const QString google = u"Google Calendar is not connected on the local backend."_s;
    const QString mail = u"Gmail is not connected on the local backend."_s;
    const QString zoom = u"Zoom is not connected on the local backend."_s;
    const std::vector<std::tuple<const char*, std::function<QCoro::Task<void>()>, QString>> changes{
        {"watched set", [&] { return github.setWatchedRepos({{u"a/b"_s}}, id, ws); }, gitHub},
        {"import", [&] { return drop(github.importIssues(id, ws)); }, gitHub},
        {"GitHub switched off", [&] { return github.setEnabled(false, id); }, gitHub},
        {"GitHub disconnected", [&] { return github.disconnect(id); }, gitHub},
        {"merge action", [&] { return github.setPrMergeAction(GitHubPrMergeAction::complete, ws); }, gitHub},
        {"sync mode", [&] { return github.setIssueSyncMode(GitHubIssueSyncMode::off, ws); }, gitHub},
        {"create issue", [&] { return drop(github.createIssue(task, u"a/b"_s)); }, gitHub},
        {"link issue", [&] { return drop(github.linkIssue(task, u"https://github.com/a/b/issues/1"_s)); }, gitHub},
        {"refresh issue", [&] { return drop(github.refreshIssue(id)); }, gitHub},
        {"unlink issue", [&] { return github.unlinkIssue(id); }, gitHub},
        {"project repository", [&] { return github.setProjectIssueRepo(project, std::nullopt); }, gitHub},
        {"link pull request", [&] { return drop(github.linkPr(task, u"https://github.com/a/b/pull/1"_s)); }, gitHub},
        {"refresh pull request", [&] { return drop(github.refreshPr(id)); }, gitHub},
        {"unlink pull request", [&] { return github.unlinkPr(id); }, gitHub},
        {"accept suggestion", [&] { return gmail.acceptSuggestion(id); }, mail},
        {"dismiss suggestion", [&] { return gmail.dismissSuggestion(id); }, mail},
        {"Gmail switched off", [&] { return gmail.setEnabled(id, false); }, mail},
        {"Gmail disconnected", [&] { return gmail.disconnect(id); }, mail},
        {"calendar switched off", [&] { return calendar.setGoogleCalendarEnabled(false, id); }, google},
        {"colour", [&] { return calendar.setGoogleCalendarColor(u"teal"_s, id); }, google},
        {"recording", [&] { return calendar.setGoogleAutoRecord(true, id, std::nullopt); }, google},
        {"calendar disconnected", [&] { return calendar.disconnectGoogleCalendar(id); }, google},
        {"answer", [&] { return drop(calendar.respondToGoogleEvent(u"g"_s, InviteAnswer::accepted, std::nullopt)); }, google},
        {"move",
         [&] {
             const QDateTime at(QDate(2025, 3, 10), QTime(9, 0), Qt::UTC);
             return drop(calendar.moveGoogleEvent(u"g"_s, at, at.addSecs(1800), id, true, RepeatScope::following));
         },
         google},
        {"edit", [&] { return drop(calendar.updateGoogleEvent({.googleEventId = u"g"_s, .title = u"T"_s}, {}, false, {})); },
         google},
        {"delete", [&] { return drop(calendar.deleteGoogleEvent(u"g"_s, std::nullopt, false, std::nullopt)); }, google},
        {"Zoom switched off", [&] { return calendar.setZoomEnabled(false, id); }, zoom},
        {"Zoom disconnected", [&] { return calendar.disconnectZoom(id); }, zoom},
    };
    for (const auto& [name, call, text] : changes) {
        SCOPED_TRACE(name);
        const AppError error = test::failureOf(call());
        EXPECT_EQ(error.kind(), AppError::Kind::server);
        EXPECT_EQ(error.text(), text);
    }
}

}  // namespace
}  // namespace velmora
