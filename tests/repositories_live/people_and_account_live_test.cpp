// Areas, the agenda, contacts, file search, the arena, the call coach, connection health and
// account deletion against the local backend.
#include <QTimeZone>

#include <gtest/gtest.h>

#include "foundation/backend_date.h"
#include "models/day_key.h"
#include "repositories/account_repository.h"
#include "repositories/agenda_repository.h"
#include "repositories/call_coach_repository.h"
#include "repositories/connection_health_repository.h"
#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct PeopleLive : test::LiveRepositories {
    test::Person member;

    void SetUp() override {
        test::LiveRepositories::SetUp();
        if (IsSkipped()) return;
        member = test::Person::signUp();
        test::addMember(owner, workspace, member);
    }
    QUuid space() const { return QUuid(workspace); }

    QUuid makeTask(const test::Person& by, const QString& title, const QJsonObject& extra = {}) {
        QJsonObject row{{u"project_id"_s, uuidUpper(project)}, {u"title"_s, title}, {u"created_by"_s, by.user.id}};
        for (auto it = extra.begin(); it != extra.end(); ++it) row.insert(it.key(), it.value());
        return QUuid(test::rest(by.user.accessToken, "POST", u"/rest/v1/tasks"_s, row).toArray().first()[u"id"_s].toString());
    }
    void assign(const QUuid& task, const test::Person& person) {
        test::rest(owner.user.accessToken, "POST", u"/rest/v1/task_assignees"_s,
                   QJsonObject{{u"task_id"_s, uuidUpper(task)}, {u"user_id"_s, person.user.id}});
    }
    QString serviceInsert(const QString& table, const QJsonObject& row) {
        return test::rest(test::serviceKey(), "POST", u"/rest/v1/"_s + table, row).toArray().first()[u"id"_s].toString();
    }
};

TEST_F(PeopleLive, AreasAreCreatedReorderedAndHidden) {
    AreaRepositoring& areas = *owner.repos.areas;
    const qint64 before = changes();
    const ProjectArea ops = test::finish(areas.createArea({.workspaceId = space(), .name = u"Ops"_s, .color = u"#112233"_s}));
    const ProjectArea growth = test::finish(areas.createArea({.workspaceId = space(), .name = u"Growth"_s, .color = u"#445566"_s}));
    test::finish(areas.reorderAreas({growth.id, ops.id}));
    EXPECT_EQ(test::finish(areas.renameArea(u"Operations"_s, ops.id)).name, u"Operations"_s);
    EXPECT_EQ(test::finish(areas.setAreaVisibility(AreaVisibility::private_, ops.id)).visibility, AreaVisibility::private_);
    const QList<ProjectArea> listed = test::finish(areas.areas(space()));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].id, growth.id);
    EXPECT_EQ(listed[1].position, 1);
    EXPECT_EQ(changes(), before + 5);

    const test::Person outsider = test::Person::signUp();
    EXPECT_EQ(test::failureOf(outsider.repos.areas->recolorArea(u"#000000"_s, ops.id)).kind(), AppError::Kind::server);
    test::finish(outsider.repos.areas->deleteArea(ops.id));  // touches nothing, fails nothing
    test::finish(areas.deleteArea(ops.id));
    EXPECT_EQ(test::finish(areas.areas(space())).size(), 1);
}

TEST_F(PeopleLive, TheAgendaReadsOpenWorkAndWhoWaits) {
    SupabaseAgendaRepository agenda(*owner.client);
    const QUuid mine = makeTask(owner, u"Draft the brief"_s);
    assign(mine, owner);
    const QUuid finished = makeTask(owner, u"Done already"_s, {{u"status"_s, u"done"_s}});
    assign(finished, owner);
    const QUuid later = makeTask(owner, u"Later"_s, {{u"deadline"_s, u"2031-01-01T00:00:00Z"_s}});
    assign(later, owner);

    QList<TaskItem> open = test::finish(agenda.myOpenTasks(std::nullopt, 50));
    EXPECT_EQ(open.size(), 2);
    open = test::finish(agenda.myOpenTasks(QDateTime(QDate(2030, 6, 1), QTime(0, 0), QTimeZone::utc()), 50));
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open[0].id, mine);
    QueuedStatuses::shared().replaceStatuses({{mine, TaskStatus::done}});
    EXPECT_TRUE(test::finish(agenda.tasksByIds({mine, finished})).isEmpty());
    QueuedStatuses::shared().replaceStatuses({});
    EXPECT_EQ(test::finish(agenda.tasksByIds({mine, finished, later})).size(), 2);

    // The member's task waits on the owner's; the member booked time for it.
    const QUuid waiting = makeTask(member, u"Launch"_s, {{u"deadline"_s, u"2030-01-09T17:00:00Z"_s}});
    assign(waiting, member);
    test::rest(owner.user.accessToken, "POST", u"/rest/v1/task_dependencies"_s,
               QJsonObject{{u"task_id"_s, uuidUpper(waiting)}, {u"blocked_by_task_id"_s, uuidUpper(mine)}});
    const QList<CoachPlan::WaitRow> waits = test::finish(agenda.whoWaitsOnMe());
    ASSERT_EQ(waits.size(), 1);
    EXPECT_EQ(waits[0].taskId, uuidUpper(mine));
    EXPECT_EQ(waits[0].title, u"Launch"_s);
    EXPECT_EQ(waits[0].day, dayKeyString(QDateTime(QDate(2030, 1, 9), QTime(17, 0), QTimeZone::utc()), planningCalendar()));
    EXPECT_FALSE(waits[0].at);
}

TEST_F(PeopleLive, ContactsAreTeammatesAndGuests) {
    CalendarEventInsert call{.workspaceId = space(), .userId = owner.id(), .title = u"Call"_s,
                             .startTime = QDateTime(QDate(2030, 1, 7), QTime(9, 0), QTimeZone::utc())};
    call.endTime = call.startTime.addSecs(1800);
    call.guestEmails = QList<QString>{u"Guest@Outside.example"_s, u"writer@ai.velmora.invalid"_s};
    test::finish(owner.repos.calendar->insertEvent(call));

    QStringList mine;
    for (const WorkspaceContact& c : test::finish(owner.repos.contacts->myContacts(std::nullopt))) mine.append(c.email);
    EXPECT_TRUE(mine.contains(member.user.email.toLower()));
    EXPECT_TRUE(mine.contains(u"guest@outside.example"_s));
    EXPECT_FALSE(mine.contains(u"writer@ai.velmora.invalid"_s));
    const QList<WorkspaceContact> workspaceList = test::finish(owner.repos.contacts->workspaceContacts(space()));
    EXPECT_EQ(workspaceList.size(), 3) << "the workspace list keeps every row";

    const test::Person outsider = test::Person::signUp();
    EXPECT_EQ(test::failureOf(outsider.repos.contacts->workspaceContacts(space())).kind(), AppError::Kind::server);
}

TEST_F(PeopleLive, FileSearchKeepsPunctuationInTerms) {
    const QString entry = test::rest(owner.user.accessToken, "POST", u"/rest/v1/knowledge_entries"_s,
                                     QJsonObject{{u"workspace_id"_s, workspace}, {u"title"_s, u"Handbook"_s}, {u"created_by"_s, owner.user.id}})
                              .toArray()
                              .first()[u"id"_s]
                              .toString();
    auto attach = [&](const QString& name, const QString& text) {
        test::rest(owner.user.accessToken, "POST", u"/rest/v1/knowledge_attachments"_s,
                   QJsonObject{{u"entry_id"_s, entry}, {u"file_name"_s, name}, {u"file_url"_s, u"knowledge/"_s + name},
                               {u"extracted_text"_s, text}});
    };
    attach(u"Budget, Q1 (draft) \"v2\".txt"_s, u"numbers"_s);
    attach(u"notes.txt"_s, u"See C:\\Reports, the (old) \"final\" copy"_s);
    attach(u"other.txt"_s, u"nothing here"_s);
    const QUuid task = makeTask(owner, u"Launch"_s);
    test::rest(owner.user.accessToken, "POST", u"/rest/v1/task_attachments"_s,
               QJsonObject{{u"task_id"_s, uuidUpper(task)}, {u"file_name"_s, u"Budget, Q1 (draft).pdf"_s}, {u"file_url"_s, u"t/b.pdf"_s}});

    auto search = [&](QList<QString> terms) {
        QStringList found;
        for (const FileHit& hit : test::finish(owner.repos.fileSearch->searchFiles(terms, {space()}, 25)))
            found.append(hit.fileName + (hit.matchedInText ? u" (text)"_s : QString()));
        return found;
    };
    EXPECT_EQ(search({u", q1 (draft)"_s}), (QStringList{u"Budget, Q1 (draft).pdf"_s, u"Budget, Q1 (draft) \"v2\".txt"_s}));
    EXPECT_EQ(search({u"\"v2\""_s}), QStringList{u"Budget, Q1 (draft) \"v2\".txt"_s});
    EXPECT_EQ(search({u"(old) \"final\""_s}), QStringList{u"notes.txt (text)"_s});
    // A backslash survives the filter's grammar; the pattern then reads it as the backend's escape.
    EXPECT_EQ(search({u"C:\\Reports,"_s}), QStringList{u"notes.txt (text)"_s});
    EXPECT_TRUE(search({u"zzz"_s}).isEmpty());

    const test::Person outsider = test::Person::signUp();
    EXPECT_TRUE(test::finish(outsider.repos.fileSearch->searchFiles({u"budget"_s}, {space()}, 25)).isEmpty());
}

TEST_F(PeopleLive, TheArenaCountsFinishedTasksAndTakesEachReactionOnce) {
    const QDateTime noon(QDateTime::currentDateTimeUtc().date(), QTime(12, 0), QTimeZone::utc());
    for (int daysAgo : {0, 1, 2, 4}) {
        const QUuid task = makeTask(owner, u"Done "_s + QString::number(daysAgo),
                                    {{u"status"_s, u"done"_s}, {u"completed_at"_s, formatBackendDate(noon.addDays(-daysAgo))}});
        assign(task, member);
    }
    const QUuid ownersTask = makeTask(owner, u"Owner's"_s, {{u"status"_s, u"done"_s}});
    assign(ownersTask, owner);

    GamificationRepositoring& arena = *member.repos.gamification;
    EXPECT_EQ(test::finish(arena.streak(space())), 3);
    EXPECT_EQ(test::finish(owner.repos.gamification->streak(space())), 1);
    const QList<LeaderboardEntry> board = test::finish(arena.leaderboard(space(), LeaderboardPeriod::all));
    ASSERT_EQ(board.size(), 2);
    EXPECT_EQ(board[0].userId, member.id());
    EXPECT_EQ(board[0].points, 4);
    EXPECT_EQ(board[0].rank, 1);
    EXPECT_EQ(board[1].rank, 2);

    serviceInsert(u"user_badges"_s, {{u"workspace_id"_s, workspace}, {u"user_id"_s, member.user.id}, {u"badge_key"_s, u"marathon"_s},
                                     {u"unlocked_at"_s, u"2030-01-02T00:00:00Z"_s}});
    serviceInsert(u"user_badges"_s, {{u"workspace_id"_s, workspace}, {u"user_id"_s, member.user.id}, {u"badge_key"_s, u"later_badge"_s},
                                     {u"unlocked_at"_s, u"2030-01-03T00:00:00Z"_s}});
    const QList<UserBadge> badges = test::finish(arena.badges(space(), member.id()));
    ASSERT_EQ(badges.size(), 2);
    EXPECT_EQ(badges[0].badgeKey, BadgeKey::unknown);
    EXPECT_EQ(badges[1].badgeKey, BadgeKey::marathon);
    EXPECT_TRUE(test::finish(arena.badges(space(), owner.id())).isEmpty());

    const QUuid event = QUuid(serviceInsert(u"activity_events"_s, {{u"workspace_id"_s, workspace}, {u"actor_id"_s, member.user.id},
                                                                 {u"type"_s, u"streak_milestone"_s}, {u"detail"_s, 3}}));
    test::finish(owner.repos.gamification->addReaction(event, owner.id(), u"🔥"_s));
    test::finish(owner.repos.gamification->addReaction(event, owner.id(), u"🔥"_s));  // the second is the same reaction
    test::finish(arena.addReaction(event, member.id(), u"🔥"_s));
    EXPECT_EQ(test::failureOf(arena.addReaction(event, owner.id(), u"👏"_s)).kind(), AppError::Kind::server)
        << "nobody reacts in someone else's name";
    const QList<ActivityEventRow> feed = test::finish(arena.activityFeed(space(), 12));
    ASSERT_EQ(feed.size(), 1);
    EXPECT_EQ(feed[0].detail, 3);
    EXPECT_EQ(feed[0].actor->id, member.id());
    EXPECT_EQ(feed[0].reactions->size(), 2);
    test::finish(arena.removeReaction(event, member.id(), u"🔥"_s));
    test::finish(arena.removeReaction(event, member.id(), u"🔥"_s));  // already gone: no failure
    test::finish(arena.removeReaction(event, owner.id(), u"🔥"_s));   // not theirs: nothing happens
    EXPECT_EQ(test::finish(arena.activityFeed(space(), 12))[0].reactions->size(), 1);

    const test::Person outsider = test::Person::signUp();
    EXPECT_TRUE(test::finish(outsider.repos.gamification->activityFeed(space(), 12)).isEmpty());
    EXPECT_EQ(test::failureOf(outsider.repos.gamification->leaderboard(space(), LeaderboardPeriod::week)).kind(), AppError::Kind::server);
    EXPECT_EQ(test::failureOf(outsider.repos.gamification->addReaction(event, outsider.id(), u"🔥"_s)).kind(), AppError::Kind::server);
}

TEST_F(PeopleLive, CallCoachAndBrokenConnections) {
    const QString live = serviceInsert(u"meeting_recordings"_s,
                                       {{u"workspace_id"_s, workspace}, {u"created_by"_s, owner.user.id}, {u"title"_s, u"Standup"_s},
                                        {u"status"_s, u"recording"_s}, {u"meeting_url"_s, u"https://meet.example/abc"_s},
                                        {u"source_event_id"_s, u"ev-1"_s}, {u"started_at"_s, u"2030-01-07T09:00:00Z"_s}});
    serviceInsert(u"meeting_recordings"_s, {{u"workspace_id"_s, workspace}, {u"created_by"_s, owner.user.id}, {u"title"_s, u"Done"_s},
                                            {u"status"_s, u"ready"_s}, {u"meeting_url"_s, u"https://meet.example/abc"_s}});
    SupabaseCallCoachRepository calls(*owner.client, FunctionsInvoker(*owner.client));
    QList<LiveCallRow> rows = test::finish(calls.liveCalls({}, {u"https://meet.example/abc"_s}, {}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, QUuid(live));
    EXPECT_EQ(rows[0].status, MeetingStatus::recording);
    EXPECT_EQ(rows[0].recordingSince, QDateTime(QDate(2030, 1, 7), QTime(9, 0), QTimeZone::utc()));
    EXPECT_EQ(test::finish(calls.liveCalls({u"ev-1"_s}, {}, {})).size(), 1);
    EXPECT_EQ(test::finish(calls.liveCalls({}, {}, {QUuid(live)})).size(), 1);
    EXPECT_TRUE(test::finish(calls.liveCalls({}, {}, {})).isEmpty());
    SupabaseCallCoachRepository theirs(*member.client, FunctionsInvoker(*member.client));
    EXPECT_TRUE(test::finish(theirs.liveCalls({u"ev-1"_s}, {}, {})).isEmpty()) << "only the caller's own calls";

    const std::optional<CallCoachRow> row = test::finish(calls.callRow(QUuid(live)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->title, u"Standup"_s);
    EXPECT_FALSE(test::finish(calls.callRow(QUuid::createUuid())));

    for (const auto& [provider, reason, since] : std::vector<std::tuple<QString, QString, QString>>{
             {u"zoom"_s, u"timeout"_s, u"2030-01-01T00:00:00Z"_s},
             {u"google_calendar"_s, u"reconnect"_s, u"2030-01-05T00:00:00Z"_s}}) {
        test::rest(owner.user.accessToken, "POST", u"/rest/v1/connection_health"_s,
                   QJsonObject{{u"user_id"_s, owner.user.id}, {u"provider"_s, provider}, {u"account_ref"_s, owner.user.email},
                               {u"state"_s, u"broken"_s}, {u"reason"_s, reason}, {u"since"_s, since}});
    }
    test::rest(owner.user.accessToken, "POST", u"/rest/v1/connection_health"_s,
               QJsonObject{{u"user_id"_s, owner.user.id}, {u"provider"_s, u"gmail"_s}, {u"account_ref"_s, owner.user.email}});
    const test::BackendReply noAccount = test::backendCall("POST", u"/rest/v1/connection_health"_s, owner.user.accessToken,
                                                     R"({"user_id":")" + owner.user.id.toUtf8() + R"(","provider":"notion"})");
    EXPECT_GE(noAccount.status, 400) << "a connection names its account";
    SupabaseConnectionHealthRepository health(*owner.client);
    const QList<ConnectionHealth> broken = test::finish(health.brokenConnections(owner.id()));
    ASSERT_EQ(broken.size(), 2);
    EXPECT_EQ(broken[0].provider, u"google_calendar"_s);
    EXPECT_TRUE(test::finish(SupabaseConnectionHealthRepository(*member.client).brokenConnections(owner.id())).isEmpty());
}

TEST_F(PeopleLive, DeletingAnAccountHandsOverAndSignsNoOneInAgain) {
    // The owner's main workspace has a member and an admin; a second one is the owner's alone;
    // in a third, the owner is only a member.
    const test::Person admin = test::Person::signUp();
    test::addMember(owner, workspace, admin, u"admin"_s);
    test::rest(admin.user.accessToken, "PATCH", u"/rest/v1/profiles?id=eq."_s + admin.user.id, QJsonObject{{u"full_name"_s, u"Avery"_s}});
    test::rest(owner.user.accessToken, "PATCH", u"/rest/v1/workspaces?id=eq."_s + workspace, QJsonObject{{u"name"_s, u"Acme"_s}});
    const QString alone = test::createBackendWorkspace(owner.user, u"Solo"_s);
    const QString theirs = test::createBackendWorkspace(member.user, u"Member's"_s);
    test::addMember(member, theirs, owner);

    SupabaseAccountRepository account(FunctionsInvoker(*owner.client));
    const AccountDeletion preview = test::finish(account.deletionPreview());
    EXPECT_EQ(preview.email, owner.user.email);
    ASSERT_EQ(preview.handovers.size(), 1);
    EXPECT_EQ(preview.handovers[0].id, space());
    EXPECT_EQ(preview.handovers[0].to, u"Avery"_s) << "the admin, not the longer-standing member";
    QSet<QUuid> leaving;
    for (const AccountDeletion::Leaving& l : preview.leaving) leaving.insert(l.id);
    EXPECT_EQ(leaving, (QSet<QUuid>{QUuid(alone), QUuid(theirs)}));

    const AppError wrong = test::failureOf(account.deleteAccount(u"someone@example.test"_s));
    EXPECT_EQ(wrong.kind(), AppError::Kind::server);
    EXPECT_EQ(wrong.text(), u"Type your account's email address to confirm."_s);
    EXPECT_EQ(test::finish(owner.repos.workspace->fetchMyWorkspaces()).size(), 3) << "nothing happened";

    test::finish(account.deleteAccount(u"  "_s + owner.user.email.toUpper() + u"\n"_s));
    const QJsonArray handedOver = test::rest(test::serviceKey(), "GET", u"/rest/v1/workspaces?id=eq."_s + workspace).toArray();
    ASSERT_EQ(handedOver.size(), 1);
    EXPECT_EQ(handedOver[0][u"owner_id"_s].toString(), admin.user.id);
    EXPECT_TRUE(test::rest(test::serviceKey(), "GET", u"/rest/v1/workspaces?id=eq."_s + alone).toArray().isEmpty());
    EXPECT_EQ(test::rest(test::serviceKey(), "GET", u"/rest/v1/workspaces?id=eq."_s + theirs).toArray().size(), 1);
    const QJsonArray roles = test::rest(admin.user.accessToken, "GET",
                                        u"/rest/v1/workspace_members?workspace_id=eq."_s + workspace + u"&user_id=eq."_s + admin.user.id)
                                 .toArray();
    EXPECT_EQ(roles[0][u"role"_s].toString(), u"owner"_s);

    const test::BackendReply signIn = test::backendCall(
        "POST", u"/auth/v1/token?grant_type=password"_s, {},
        QJsonDocument(QJsonObject{{u"email"_s, owner.user.email}, {u"password"_s, owner.user.password}}).toJson(QJsonDocument::Compact));
    EXPECT_EQ(signIn.status, 400) << signIn.body.constData();
}

}  // namespace
}  // namespace velmora
