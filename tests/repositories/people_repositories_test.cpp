// Workspaces, their settings and people, notifications, member pages and referrals: request
// shapes, the fallbacks, and the text rules (slugs, nicknames, euro amounts).
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "backend/testing/fixed_access_token.h"
#include "models/model_test_support.h"
#include "repositories/member_page_repository.h"
#include "repositories/repository_test_support.h"
#include "stores/my_workspaces.h"
#include "stores/snapshot_cache.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid workspaceA = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid userId = QUuid::fromString(u"{dddddddd-0000-4000-8000-00000000000d}"_s);
const QUuid rowId = QUuid::fromString(u"{eeeeeeee-0000-4000-8000-00000000000e}"_s);
const QUuid taskA = QUuid::fromString(u"{11111111-0000-4000-8000-000000000001}"_s);
const QUuid taskB = QUuid::fromString(u"{22222222-0000-4000-8000-000000000002}"_s);

QByteArray workspaceRow(const QUuid& id = workspaceA) {
    return R"({"id":")" + uuidUpper(id).toLatin1() + R"(","name":"Acme"})";
}
QByteArray invitationRow() {
    return R"({"id":"EEEEEEEE-0000-4000-8000-00000000000E","workspace_id":"AAAAAAAA-0000-4000-8000-00000000000A","email":"a@b.c"})";
}

struct PeopleTest : test::RepositoryHarness {
    QTemporaryDir dir;
    SnapshotCache snapshots{dir.filePath(u"Snapshots"_s)};
    MyWorkspaces cache{&snapshots};
    SupabaseWorkspaceRepository workspaces{rc.client, &cache};
    QJsonObject body(qsizetype i) const { return test::bodyOf(requests()[i]).toObject(); }
    void signIn() {
        // A token whose payload names the user, as the auth service issues them.
        const QByteArray payload = QJsonDocument(QJsonObject{{u"sub"_s, uuidLower(userId)}, {u"role"_s, u"authenticated"_s}})
                                       .toJson(QJsonDocument::Compact)
                                       .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        auto token = std::make_shared<FixedAccessToken>();
        token->token = u"header."_s + QString::fromLatin1(payload) + u".signature"_s;
        rc.client.setAccessTokenProvider(token);
    }
};

TEST_F(PeopleTest, SlugsKeepLowerCaseAsciiLettersAndDigits) {
    const std::vector<std::pair<QString, QString>> cases{
        {u"Acme Team! 2"_s, u"acme-team-2-3f9a1c"_s},
        {u"Über uns"_s, u"ber-uns-3f9a1c"_s},
        {u"!!!"_s, u"workspace-3f9a1c"_s},
        {u""_s, u"workspace-3f9a1c"_s},
        {u"Crème brûlée"_s, u"cr-me-br-l-e-3f9a1c"_s},
        {u"Cre\u0300me"_s, u"cr-me-3f9a1c"_s},  // a letter with a combining mark is one character
        {u"--Q3  plan--"_s, u"q3-plan-3f9a1c"_s},
    };
    for (const auto& [name, slug] : cases) EXPECT_EQ(SupabaseWorkspaceRepository::makeSlug(name, u"3f9a1c"_s), slug) << name.toStdString();
}

TEST_F(PeopleTest, CreationUsesTheProcedureAndFallsBackToADirectInsert) {
    signIn();
    struct Case {
        const char* name;
        std::vector<std::pair<int, QByteArray>> replies;
        QStringList expected;
    };
    const QString rpc = u"POST rpc/create_workspace_with_slug"_s;
    const QString read = u"GET workspaces?select=*&id=eq."_s + uuidUpper(workspaceA);
    const std::vector<Case> cases{
        {"a bare id", {{200, R"("AAAAAAAA-0000-4000-8000-00000000000A")"}, {200, workspaceRow()}}, {rpc, read}},
        {"an object with the id", {{200, R"({"id":"aaaaaaaa-0000-4000-8000-00000000000a"})"}, {200, workspaceRow()}}, {rpc, read}},
        {"the read fails: the direct insert still runs",
         {{200, R"("AAAAAAAA-0000-4000-8000-00000000000A")"}, {406, R"({"code":"PGRST116","message":"none"})"}, {201, workspaceRow()}},
         {rpc, read, u"POST workspaces?select=*"_s}},
        {"neither form", {{200, R"(42)"}, {201, workspaceRow()}}, {rpc, u"POST workspaces?select=*"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rc.transport->clear();
        for (const auto& [status, text] : c.replies) reply(text, status);
        EXPECT_EQ(test::finish(workspaces.createWorkspace(u"  Acme Team!  "_s)).id, workspaceA);
        EXPECT_EQ(lines(), c.expected);
        EXPECT_EQ(body(0), (QJsonObject{{u"workspace_name"_s, u"Acme Team!"_s}}));
        if (c.expected.last().startsWith(u"POST workspaces"_s)) {
            const QJsonObject insert = test::bodyOf(requests().last()).toObject();
            EXPECT_EQ(insert[u"owner_id"_s], uuidUpper(userId));
            EXPECT_TRUE(insert[u"slug"_s].toString().startsWith(u"acme-team-"_s)) << insert[u"slug"_s].toString().toStdString();
            EXPECT_EQ(insert[u"slug"_s].toString().size(), QString(u"acme-team-"_s).size() + 6);
            EXPECT_EQ(insert[u"name"_s], u"Acme Team!"_s);
        }
    }

    // Nobody signed in: the fallback says so.
    rc.client.setAccessTokenProvider(nullptr);
    rc.transport->clear();
    refuse();
    const AppError error = test::failureOf(workspaces.createWorkspace(u"Acme"_s));
    EXPECT_EQ(error.kind(), AppError::Kind::server);
    EXPECT_EQ(error.userMessage(), u"Not signed in."_s);
    EXPECT_EQ(lines(), QStringList{rpc});

    // A member workspace has no fallback.
    rc.transport->clear();
    refuse();
    test::failureOf(workspaces.createMemberWorkspace(u" Copy "_s, workspaceA));
    EXPECT_EQ(body(0), (QJsonObject{{u"workspace_name"_s, u"Copy"_s}, {u"source_workspace_id"_s, uuidUpper(workspaceA)}}));
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(PeopleTest, ListingGoesThroughTheCacheAndCreationInvalidatesIt) {
    signIn();
    reply(QByteArray("[") + workspaceRow() + "]");
    EXPECT_EQ(test::finish(workspaces.fetchMyWorkspaces()).size(), 1);
    EXPECT_EQ(test::finish(workspaces.fetchMyWorkspaces()).size(), 1);
    EXPECT_EQ(lines(), QStringList{u"GET workspaces?select=*&order=created_at.asc.nullslast"_s}) << "the second came from memory";
    EXPECT_EQ(cache.scope(), userId);

    reply(R"("AAAAAAAA-0000-4000-8000-00000000000A")");
    reply(workspaceRow());
    test::finish(workspaces.createWorkspace(u"Next"_s));
    EXPECT_FALSE(cache.known());
    EXPECT_TRUE(cache.askedDisk());
    reply("[]");
    test::finish(workspaces.fetchMyWorkspaces());
    EXPECT_EQ(lines().last(), u"GET workspaces?select=*&order=created_at.asc.nullslast"_s);
}

TEST_F(PeopleTest, DefaultWorkspaceAndRole) {
    reply(R"({"default_workspace_id":null})");
    EXPECT_FALSE(test::finish(workspaces.fetchDefaultWorkspaceId(userId)));
    reply(R"({"default_workspace_id":"AAAAAAAA-0000-4000-8000-00000000000A"})");
    EXPECT_EQ(test::finish(workspaces.fetchDefaultWorkspaceId(userId)), workspaceA);
    reply("[]");
    EXPECT_FALSE(test::finish(workspaces.fetchRole(workspaceA, userId)));
    reply(R"([{"role":"pm"}])");
    EXPECT_EQ(test::finish(workspaces.fetchRole(workspaceA, userId)), MemberRole::pm);
    EXPECT_EQ(lines()[0], u"GET profiles?select=default_workspace_id&id=eq."_s + uuidUpper(userId));
    EXPECT_EQ(lines()[2], u"GET workspace_members?select=role&workspace_id=eq."_s + uuidUpper(workspaceA) + u"&user_id=eq."_s +
                              uuidUpper(userId) + u"&limit=1"_s);
}

TEST_F(PeopleTest, SettingsSaveAsOneFlatObject) {
    WorkspaceSettingsDraft draft{.name = u"Acme"_s, .meetingBotName = u"   "_s};
    QJsonObject patch = SupabaseWorkspaceSettingsRepository::settingsPatch(draft);
    EXPECT_EQ(patch[u"meeting_bot_name"_s], u"Velmora Notetaker"_s);
    EXPECT_FALSE(patch.contains(u"slug"_s));
    EXPECT_EQ(patch[u"meeting_bot_announce_message"_s], QJsonValue::Null);
    EXPECT_EQ(patch.size(), 9);
    draft.slug = u"acme"_s;
    draft.meetingBotName = u"  Scribe "_s;
    draft.meetingBotAnnounceMessage = u"  Hello  "_s;
    draft.taskVisibility = WorkspaceVisibility::restricted;
    patch = SupabaseWorkspaceSettingsRepository::settingsPatch(draft);
    EXPECT_EQ(patch[u"slug"_s], u"acme"_s);
    EXPECT_EQ(patch[u"meeting_bot_name"_s], u"Scribe"_s);
    EXPECT_EQ(patch[u"meeting_bot_announce_message"_s], u"  Hello  "_s);
    EXPECT_EQ(patch[u"task_visibility"_s], u"restricted"_s);

    reply(workspaceRow());
    test::finish(bundle.workspaceSettings->updateSettings(draft, workspaceA));
    EXPECT_EQ(body(0), patch);
    test::finish(bundle.workspaceSettings->setNotetakerAutoJoin(NotetakerAutoJoin::default_, rowId));
    test::finish(bundle.workspaceSettings->setMemberRole(MemberRole::admin, rowId));
    test::finish(bundle.workspaceSettings->removeMember(rowId));
    EXPECT_EQ(body(1), (QJsonObject{{u"notetaker_auto_join"_s, u"default"_s}}));
    EXPECT_EQ(body(2), (QJsonObject{{u"role"_s, u"admin"_s}}));
    EXPECT_EQ(lines()[3], u"DELETE workspace_members?id=eq."_s + uuidUpper(rowId));
}

TEST_F(PeopleTest, InvitationsAreApprovedAtOnceOnlyForManagers) {
    struct Case {
        const char* name;
        std::optional<MemberRole> inviterRole;
        bool approved;
    };
    const std::vector<Case> cases{{"owner", MemberRole::owner, true},
                                  {"admin", MemberRole::admin, true},
                                  {"project manager", MemberRole::pm, true},
                                  {"member", MemberRole::member, false},
                                  {"no role", std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rc.transport->clear();
        reply(invitationRow());
        test::finish(bundle.workspaceSettings->invite(u"Guest@Example.COM"_s, MemberRole::member, workspaceA, userId, c.inviterRole));
        QJsonObject expected{{u"workspace_id"_s, uuidUpper(workspaceA)}, {u"email"_s, u"guest@example.com"_s},
                             {u"role"_s, u"member"_s}, {u"invited_by"_s, uuidUpper(userId)}};
        expected.insert(u"status"_s, c.approved ? u"approved"_s : u"pending_approval"_s);
        if (c.approved) {
            expected.insert(u"approved_by"_s, uuidUpper(userId));
            expected.insert(u"approved_at"_s, u"2025-03-01T09:30:00Z"_s);
        }
        EXPECT_EQ(body(0), expected);
        EXPECT_EQ(lines(), QStringList{u"POST invitations?select=*"_s});
    }
    rc.transport->clear();
    reply("[]");
    test::finish(bundle.workspaceSettings->fetchUnacceptedInvitations(workspaceA));
    reply(invitationRow());
    test::finish(bundle.workspaceSettings->approveInvitation(rowId));
    test::finish(bundle.workspaceSettings->rejectInvitation(rowId));
    test::finish(bundle.workspaceSettings->deleteInvitation(rowId));
    EXPECT_EQ(lines(), (QStringList{u"GET invitations?select=*&workspace_id=eq."_s + uuidUpper(workspaceA) +
                                        u"&accepted_at=is.null&order=created_at.desc.nullslast"_s,
                                    u"POST rpc/approve_invitation"_s, u"POST rpc/reject_invitation"_s,
                                    u"DELETE invitations?id=eq."_s + uuidUpper(rowId)}));
    EXPECT_EQ(body(1), (QJsonObject{{u"p_invitation_id"_s, uuidUpper(rowId)}}));
    EXPECT_EQ(requests()[1].header("Accept"), "application/vnd.pgrst.object+json");
}

TEST_F(PeopleTest, MembersFallBackToTwoPlainReadsWhenTheEmbeddedOneFails) {
    const QByteArray members = R"([{"id":"EEEEEEEE-0000-4000-8000-00000000000E","workspace_id":"AAAAAAAA-0000-4000-8000-00000000000A",
                                    "user_id":"DDDDDDDD-0000-4000-8000-00000000000D"},
                                   {"id":"EEEEEEEE-0000-4000-8000-0000000000E2","workspace_id":"AAAAAAAA-0000-4000-8000-00000000000A",
                                    "user_id":"11111111-0000-4000-8000-000000000001"}])";
    refuse("PGRST200", 400);
    reply(members);
    reply(R"([{"id":"DDDDDDDD-0000-4000-8000-00000000000D","full_name":"Ada"}])");
    const QList<WorkspaceMember> list = test::finish(bundle.members->members(workspaceA));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].profile->fullName, u"Ada"_s);
    EXPECT_FALSE(list[1].profile) << "a member without a visible profile keeps none";
    EXPECT_EQ(lines(), (QStringList{u"GET workspace_members?select=*,profile:profiles!user_id(*)&workspace_id=eq."_s + uuidUpper(workspaceA),
                                    u"GET workspace_members?select=*&workspace_id=eq."_s + uuidUpper(workspaceA),
                                    u"GET profiles?select=*&id=in.("_s + uuidUpper(userId) + u","_s + uuidUpper(taskA) + u")"_s}));

    // No members: one plain read, no profile read; a failing plain read is what is reported.
    rc.transport->clear();
    rc.transport->enqueueFailure(TransportError(TransportError::Kind::other, u"offline"_s));
    reply("[]");
    EXPECT_TRUE(test::finish(bundle.members->members(workspaceA)).isEmpty());
    EXPECT_EQ(lines().size(), 2);
    refuse("42501", 403);
    refuse("XX000", 500);
    EXPECT_TRUE(test::failureOf(bundle.members->members(workspaceA)).text().contains(u"XX000"_s));
}

TEST_F(PeopleTest, NicknamesLoseTheirBlanksButKeepLineBreaks) {
    const std::vector<std::pair<QString, QString>> cases{
        {u"  Ace\t"_s, u"Ace"_s},
        {u"\u00A0\u2003Ace\u3000"_s, u"Ace"_s},
        {u" \t "_s, u""_s},
        {u"Ace\n"_s, u"Ace\n"_s},
        {u"Big  Ace"_s, u"Big  Ace"_s},
    };
    for (const auto& [typed, sent] : cases) {
        SCOPED_TRACE(typed.toStdString());
        rc.transport->clear();
        reply("null");
        EXPECT_FALSE(test::finish(bundle.members->setNickname(typed, userId, workspaceA)).has_value());
        EXPECT_EQ(body(0), (QJsonObject{{u"p_workspace_id"_s, uuidUpper(workspaceA)}, {u"p_user_id"_s, uuidUpper(userId)},
                                        {u"p_nickname"_s, sent}}));
    }
    reply(R"("Ace")");
    EXPECT_EQ(test::finish(bundle.members->setNickname(u"Ace"_s, userId, workspaceA)), u"Ace"_s);
    EXPECT_TRUE(test::finish(bundle.members->profiles({})).isEmpty());

    Profile ai{.id = taskA};
    ai.kind = MemberKind::ai;
    Profile human{.id = taskB};
    const QList<WorkspaceMember> mixed{WorkspaceMember{.userId = taskB, .profile = human}, WorkspaceMember{.userId = taskA, .profile = ai},
                                       WorkspaceMember{.userId = userId}};
    const QList<WorkspaceMember> people = SupabaseMembersRepository::humanProfiles(mixed);
    ASSERT_EQ(people.size(), 2);
    EXPECT_EQ(people[0].userId, taskB);
    EXPECT_EQ(people[1].userId, userId);
}

TEST_F(PeopleTest, NotificationsUseWholeSecondMoments) {
    NotificationRepositoring& n = *bundle.notifications;
    test::finish(n.notifications(userId, 50));
    test::finish(n.unreadSince(userId, QDateTime(QDate(2025, 3, 1), QTime(8, 0, 0, 999), Qt::UTC), 60));
    test::finish(n.markRead(rowId));
    test::finish(n.markAllRead(userId));
    test::finish(n.delete_(rowId));
    const QString user = uuidUpper(userId), columns = u"*,actor:profiles!actor_id(*)"_s;
    EXPECT_EQ(lines(), (QStringList{
                           u"GET notifications?select="_s + columns + u"&user_id=eq."_s + user + u"&order=created_at.desc.nullslast&limit=50"_s,
                           u"GET notifications?select="_s + columns + u"&user_id=eq."_s + user +
                               u"&read_at=is.null&created_at=gt.2025-03-01T08:00:00Z&order=created_at.desc.nullslast&limit=60"_s,
                           u"PATCH notifications?id=eq."_s + uuidUpper(rowId),
                           u"PATCH notifications?user_id=eq."_s + user + u"&read_at=is.null"_s,
                           u"DELETE notifications?id=eq."_s + uuidUpper(rowId),
                       }));
    EXPECT_EQ(body(2), (QJsonObject{{u"read_at"_s, u"2025-03-01T09:30:00Z"_s}}));
    EXPECT_EQ(body(3), body(2));
}

TEST_F(PeopleTest, TaskPlansTakeTheEarliestBlockAndTheBlockReadsFailureWins) {
    NotificationRepositoring& n = *bundle.notifications;
    EXPECT_TRUE(test::finish(n.taskPlans(userId, {})).isEmpty());
    EXPECT_TRUE(requests().isEmpty());

    reply(R"([{"task_id":"11111111-0000-4000-8000-000000000001","start_time":"2025-03-01T08:00:00Z"},
              {"task_id":"11111111-0000-4000-8000-000000000001","start_time":"2025-03-02T14:00:00Z"}])");
    reply(R"([{"id":"11111111-0000-4000-8000-000000000001","status":"todo","project":{"workspace_id":"AAAAAAAA-0000-4000-8000-00000000000A"}},
              {"id":"22222222-0000-4000-8000-000000000002","status":"done","deadline":"2025-03-05T00:00:00Z","project":null}])");
    const auto plans = test::finish(n.taskPlans(userId, {taskA, taskB, taskA}));
    ASSERT_EQ(plans.size(), 2);
    EXPECT_EQ(plans[taskA], (NotificationFeed::TaskPlan{u"todo"_s, std::nullopt, QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC), workspaceA}));
    EXPECT_EQ(plans[taskB], (NotificationFeed::TaskPlan{u"done"_s, QDateTime(QDate(2025, 3, 5), QTime(0, 0), Qt::UTC), std::nullopt, std::nullopt}));
    const QDateTime startOfToday = QDate(2025, 3, 1).startOfDay(QTimeZone::systemTimeZone());
    const QString ids = uuidUpper(taskA) + u","_s + uuidUpper(taskB);
    EXPECT_EQ(lines(), (QStringList{u"GET calendar_blocks?select=task_id,start_time&user_id=eq."_s + uuidUpper(userId) + u"&task_id=in.("_s +
                                        ids + u")&end_time=gte."_s + formatBackendDate(startOfToday) + u"&order=start_time.asc.nullslast"_s,
                                    u"GET tasks?select=id,status,deadline,project:projects(workspace_id)&id=in.("_s + ids + u")"_s}))
        << "each task once";

    const auto refuseAs = [this](const char* who) {
        rc.transport->enqueue(400, QByteArray(R"({"code":"P0001","message":")") + who + R"("})");
    };
    refuseAs("blocks");
    refuseAs("tasks");
    EXPECT_TRUE(test::failureOf(n.taskPlans(userId, {taskA})).text().contains(u"blocks"_s));
    refuseAs("blocks");
    reply("[]");
    EXPECT_TRUE(test::failureOf(n.taskPlans(userId, {taskA})).text().contains(u"blocks"_s));
    reply("[]");
    refuseAs("tasks");
    EXPECT_TRUE(test::failureOf(n.taskPlans(userId, {taskA})).text().contains(u"tasks"_s));
}

TEST_F(PeopleTest, MemberPagesAskForWhatTheyShow) {
    SupabaseMemberPageRepository pages(rc.client);
    reply(R"([{"id":"11111111-0000-4000-8000-000000000001"},{"id":"11111111-0000-4000-8000-000000000001"}])");
    EXPECT_EQ(test::finish(pages.leadProjectIds(workspaceA, userId)), QSet<QUuid>{taskA});
    reply(R"([{"task_id":"11111111-0000-4000-8000-000000000001","start_time":"2025-03-03T08:00:00Z","end_time":"2025-03-03T09:00:00Z","title":null}])");
    const QDateTime rome(QDate(2025, 3, 3), QTime(9, 0), QTimeZone("Europe/Rome"));
    EXPECT_FALSE(test::finish(pages.taskBlocks(workspaceA, userId, rome, rome.addDays(7))).first().title);
    test::finish(pages.runs(workspaceA, userId, 0));
    test::finish(pages.feedback(workspaceA, userId));
    reply(R"([{"period_start":"2025-03-01T00:00:00Z","period_end":"2025-04-01T00:00:00Z","runs":4},
              {"period_start":"2025-02-01T00:00:00Z","period_end":"2025-03-01T00:00:00Z"}])");
    EXPECT_EQ(test::finish(pages.credits(workspaceA, userId))->runs, 4);
    reply("[]");
    EXPECT_FALSE(test::finish(pages.credits(workspaceA, userId)));
    reply(R"([{"sample_tasks":null,"sample_task":"Draft it","blurb":"Writes"}])");
    EXPECT_EQ(test::finish(pages.roleSamples(u"writer"_s)), (AiRoleSamples{{}, u"Draft it"_s, u"Writes"_s}));

    const QString ws = uuidUpper(workspaceA), user = uuidUpper(userId);
    EXPECT_EQ(lines()[0], u"GET projects?select=id&workspace_id=eq."_s + ws + u"&lead_ids=cs.{"_s + user + u"}"_s);
    EXPECT_EQ(body(1), (QJsonObject{{u"p_workspace_id"_s, ws}, {u"p_user_id"_s, user}, {u"p_start"_s, u"2025-03-03T08:00:00Z"_s},
                                    {u"p_end"_s, u"2025-03-10T08:00:00Z"_s}}));
    EXPECT_EQ(lines()[2], u"GET ai_runs?select=*&workspace_id=eq."_s + ws + u"&ai_member_id=eq."_s + user +
                              u"&order=created_at.desc.nullslast&limit=0"_s);
    EXPECT_EQ(lines()[3], u"GET ai_run_feedback?select=*&workspace_id=eq."_s + ws + u"&ai_member_id=eq."_s + user +
                              u"&order=created_at.desc.nullslast&limit=1000"_s);
    EXPECT_EQ(body(4), (QJsonObject{{u"p_workspace_id"_s, ws}, {u"p_ai_member_id"_s, user}}));
    EXPECT_EQ(lines()[6], u"GET ai_role_presets?select=sample_tasks,sample_task,blurb&role_title=ilike.writer&order=sort_order.asc.nullslast&limit=1"_s);

    // Knowledge titles: none asked for an empty list; only the first 200 of 250.
    rc.transport->clear();
    EXPECT_TRUE(test::finish(pages.knowledgeTitles({})).isEmpty());
    EXPECT_TRUE(requests().isEmpty());
    QList<QUuid> ids;
    for (int i = 0; i < 250; ++i) ids.append(QUuid::createUuidV5(workspaceA, QString::number(i)));
    reply(R"([{"id":")" + uuidUpper(ids[0]).toLatin1() + R"(","title":null},{"id":")" + uuidUpper(ids[1]).toLatin1() +
          R"(","title":"Plan"}])");
    const auto titles = test::finish(pages.knowledgeTitles(ids));
    EXPECT_EQ(titles.value(ids[0], u"missing"_s), u""_s);
    EXPECT_EQ(titles.value(ids[1]), u"Plan"_s);
    EXPECT_EQ(test::param(requests()[0], u"id"_s).count(u','), 199);
}

TEST_F(PeopleTest, ReferralsAndTheirAmounts) {
    const std::vector<std::pair<qint64, QString>> amounts{{500, u"€5"_s}, {250, u"€2.50"_s}, {0, u"€0"_s},
                                                          {5, u"€0.05"_s}, {-300, u"€-3"_s}, {-250, u"€-2.50"_s},
                                                          {123456, u"€1234.56"_s}};
    for (const auto& [cents, text] : amounts) EXPECT_EQ(formatEuroCents(cents), text) << cents;

    reply(R"("ABCD2345")");
    EXPECT_EQ(test::finish(bundle.referral->referralCode()), u"ABCD2345"_s);
    reply("{}");
    EXPECT_EQ(test::finish(bundle.referral->summary()), ReferralSummary{});
    reply(R"([{"id":"11111111-0000-4000-8000-000000000001","status":"paid"},
              {"id":"22222222-0000-4000-8000-000000000002","status":"converted","signed_up_at":"2025-02-01T00:00:00Z","reward_cents":700}])");
    const QList<Referral> list = test::finish(bundle.referral->referrals());
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].status, ReferralStatus::unknown);
    EXPECT_EQ(list[0].signedUpAt, clock.now()) << "a row without a sign-up time gets the moment it was read";
    EXPECT_EQ(list[0].rewardCents, 0);
    EXPECT_EQ(list[1].status, ReferralStatus::converted);
    EXPECT_EQ(lines(), (QStringList{u"POST rpc/get_or_create_referral_code"_s, u"POST rpc/get_referral_summary"_s,
                                    u"GET referrals?select=id,referred_email,status,signed_up_at,converted_at,reward_cents"
                                    "&order=signed_up_at.desc.nullslast"_s}));
    EXPECT_THROW(test::decode<Referral>(R"({"id":"11111111-0000-4000-8000-000000000001","signed_up_at":"soon"})"), JsonDecodeError);
    EXPECT_THROW(test::decode<Referral>(R"({"id":"11111111-0000-4000-8000-000000000001","status":3})"), JsonDecodeError);
    test::expectRoundTrip(list[1]);
}

}  // namespace
}  // namespace velmora
