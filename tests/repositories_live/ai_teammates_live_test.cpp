// AI teammates, their rooms and lessons, automations, connections and tokens against the local
// backend: who may do what, and what a backend without a model answers.
#include <QDateTime>

#include <gtest/gtest.h>

#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QString kNoAi = u"AI is not configured on the local backend."_s;

struct AiTeammatesLive : test::LiveRepositories {
    test::Person member = test::Person::signUp();
    QUuid workspaceId;

    void SetUp() override {
        test::LiveRepositories::SetUp();
        if (IsSkipped()) return;
        test::addMember(owner, workspace, member);
        workspaceId = QUuid(workspace);
    }

    QUuid newAiMember(const QString& name = u"Ada"_s) {
        return test::finish(owner.repos.aiMembers->createAiMember(
            workspaceId, {.name = name, .roleTitle = u"Writer"_s, .instructions = u"Be brief."_s, .avatarRing = u"#000000"_s}));
    }
    QUuid newTask(const QString& title = u"Draft the launch note"_s) {
        const QJsonValue rows = test::rest(owner.user.accessToken, "POST", u"/rest/v1/tasks"_s,
                                           QJsonObject{{u"project_id"_s, uuidUpper(project)}, {u"title"_s, title}});
        return QUuid(rows.toArray().first()[u"id"_s].toString());
    }
    QJsonValue asService(const QByteArray& method, const QString& path, const QJsonValue& body = {}) {
        return test::rest(test::serviceKey(), method, path, body);
    }
};

TEST_F(AiTeammatesLive, AdminsAddChangeLendAndRemoveMembersWhileMembersRead) {
    AiMemberRepositoring& admin = *owner.repos.aiMembers;
    AiMemberRepositoring& reader = *member.repos.aiMembers;
    const QUuid ada = newAiMember(u"  Ada \n"_s);
    EXPECT_NE(test::failureOf(reader.createAiMember(workspaceId, {.name = u"Bo"_s})).text().indexOf(u"Only owners and admins"_s), -1);

    QList<AiMember> seen = test::finish(reader.aiMembers(workspaceId));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].profileId, ada);
    EXPECT_EQ(seen[0].profile->fullName, u"Ada"_s);
    EXPECT_EQ(seen[0].home->id, workspaceId);
    EXPECT_EQ(seen[0].worksInCount, 1);

    test::finish(admin.updateAiMember(ada, {.name = u" Ada Lovelace "_s, .roleTitle = u"Editor"_s, .isActive = false}));
    test::finish(reader.updateAiMember(ada, {.name = u"Renamed by a member"_s, .isActive = true}));  // changes nothing
    seen = test::finish(reader.aiMembers(workspaceId));
    EXPECT_EQ(seen[0].profile->fullName, u"Ada Lovelace"_s);
    EXPECT_EQ(seen[0].profile->headline, u"Editor"_s);
    EXPECT_EQ(seen[0].roleTitle, u"Editor"_s);
    EXPECT_FALSE(seen[0].isActive);

    // Lent to another workspace the owner runs, and taken back; never away from home.
    const QUuid second(test::createBackendWorkspace(owner.user, u"Second"_s));
    ASSERT_EQ(test::finish(admin.shareableAiMembers(second)).size(), 1);
    test::finish(admin.shareAiMember(ada, second));
    EXPECT_TRUE(test::finish(admin.shareableAiMembers(second)).isEmpty());
    EXPECT_EQ(test::finish(admin.aiMembers(second))[0].worksInCount, 2);
    const QList<AiMemberPlacement> places = test::finish(admin.placements(ada));
    ASSERT_EQ(places.size(), 2);
    EXPECT_TRUE(places[0].isHome);
    EXPECT_TRUE(places[1].worksHere);
    EXPECT_TRUE(places[1].canManage);
    test::failureOf(admin.unshareAiMember(ada, workspaceId));
    test::finish(admin.unshareAiMember(ada, second));
    EXPECT_TRUE(test::finish(admin.aiMembers(second)).isEmpty());

    test::failureOf(reader.deleteAiMember(ada));
    test::finish(admin.deleteAiMember(ada));
    EXPECT_TRUE(test::finish(reader.aiMembers(workspaceId)).isEmpty());
}

TEST_F(AiTeammatesLive, ContextIsSavedByAdminsInTheirNameAndAvatarsAtTheirPublicAddress) {
    test::SessionClient signedIn(owner);
    test::SessionClient memberSignedIn(member);
    const QUuid ada = newAiMember();
    EXPECT_EQ(test::finish(member.repos.aiMembers->workspaceAiContext(workspaceId)), WorkspaceAiContext{.workspaceId = workspaceId});
    test::failureOf(memberSignedIn.repos.aiMembers->saveWorkspaceAiContext({.workspaceId = workspaceId, .toneOfVoice = u"Loud"_s}));

    const WorkspaceAiContext saved = test::finish(signedIn.repos.aiMembers->saveWorkspaceAiContext(
        {.workspaceId = workspaceId, .companyIdentity = u" We brew tea. "_s, .updatedBy = member.id()}));
    EXPECT_EQ(saved.companyIdentity, u" We brew tea. "_s);
    EXPECT_EQ(saved.updatedBy, owner.id());
    EXPECT_EQ(test::finish(member.repos.aiMembers->workspaceAiContext(workspaceId)).companyIdentity, u" We brew tea. "_s);

    const QByteArray picture("\x89PNG picture bytes", 18);
    const QString address = test::finish(signedIn.repos.aiMembers->uploadAvatar(ada, u"Face.PNG"_s, picture, u"image/png"_s));
    EXPECT_TRUE(address.startsWith(test::localBackend()->url + u"/storage/v1/object/public/avatars/"_s + uuidUpper(owner.id()) +
                                   u"/ai/"_s + uuidUpper(ada) + u"-"_s));
    EXPECT_TRUE(address.endsWith(u".PNG"_s));
    const std::optional<test::BackendReply> fetched = test::sendBlocking("GET", address, {}, {}, 10'000);
    ASSERT_TRUE(fetched.has_value());
    EXPECT_EQ(fetched->body, picture);
    test::finish(signedIn.repos.aiMembers->updateAiMember(ada, {.avatarUrl = PatchField<QString>::set(address)}));
    EXPECT_EQ(test::finish(member.repos.aiMembers->aiMembers(workspaceId))[0].profile->avatarUrl, address);
}

TEST_F(AiTeammatesLive, RunsAndRepliesReadBackFailedWithoutAModel) {
    test::SessionClient signedIn(member);
    const QUuid ada = newAiMember();
    const QUuid task = newTask();

    EXPECT_EQ(test::failureOf(member.repos.aiRuns->requestRun(task, ada, u" shorter "_s, std::nullopt, std::nullopt)).text(), kNoAi);
    const QList<AiRun> runs = test::finish(member.repos.aiRuns->runs(task));
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].status, AiRunStatus::failed);
    EXPECT_EQ(runs[0].error, kNoAi);
    EXPECT_EQ(test::finish(owner.repos.aiRuns->runsForTasks({task})).size(), 1);

    AiChatRepositoring& chats = *signedIn.repos.aiChat;
    const QUuid room = test::finish(chats.openChat(workspaceId, ada, false));
    EXPECT_EQ(test::finish(owner.repos.aiChat->openChat(workspaceId, ada, false)), room);  // one shared room
    const QUuid hidden = test::finish(owner.repos.aiChat->openChat(workspaceId, ada, true));
    EXPECT_NE(hidden, room);
    test::failureOf(chats.postMessage(hidden, u"Peek"_s));  // a private room is its opener's alone

    const PostedRoomMessage posted = test::finish(chats.postMessage(room, u"  Draft the note  "_s));
    AiChatEventStream answer = chats.streamReply(posted.replyId);
    std::optional<AppError> failure;
    try {
        while (test::finish(answer.next())) {
        }
    } catch (const AppError& error) {
        failure = error;
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->text(), kNoAi);

    QList<AiChatMessage> messages = test::finish(chats.messages(room));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].body, u"  Draft the note  "_s);
    EXPECT_EQ(messages[0].author->id, member.id());
    EXPECT_EQ(messages[1].id, posted.replyId);
    EXPECT_EQ(messages[1].role, u"assistant"_s);
    EXPECT_EQ(messages[1].status, u"failed"_s);
    EXPECT_EQ(messages[1].error, kNoAi);

    const QUuid made = test::finish(chats.messageToTask(posted.messageId, project, u"  Launch note \n"_s));
    messages = test::finish(chats.messages(room));
    EXPECT_EQ(messages[0].taskId, made);
    EXPECT_EQ(test::rest(owner.user.accessToken, "GET", u"/rest/v1/tasks?select=title&id=eq."_s + uuidUpper(made))
                  .toArray()[0][u"title"_s],
              u"Launch note"_s);
}

TEST_F(AiTeammatesLive, LessonsFeedbackAndStatistics) {
    const QUuid ada = newAiMember(u"Ada"_s);
    const QUuid bo = newAiMember(u"Bo"_s);
    const QUuid task = newTask();
    const auto lesson = [&](const char* scope, std::optional<QUuid> who, const char* rule, const char* status) {
        QJsonObject row{{u"workspace_id"_s, workspace}, {u"scope"_s, QString::fromLatin1(scope)},
                        {u"rule"_s, QString::fromLatin1(rule)}, {u"status"_s, QString::fromLatin1(status)}};
        if (who) row.insert(u"ai_member_id"_s, uuidUpper(*who));
        return QUuid(asService("POST", u"/rest/v1/ai_lessons"_s, row).toArray()[0][u"id"_s].toString());
    };
    const QUuid own = lesson("member", ada, "Be brief", "active");
    lesson("member", ada, "Old habit", "retired");
    lesson("member", bo, "Bo's own", "active");
    lesson("workspace", bo, "Everyone: cite sources", "paused");
    lesson("workspace", std::nullopt, "Everyone: be kind", "proposed");

    QStringList rules;
    for (const AiLesson& l : test::finish(member.repos.aiLearning->lessons(workspaceId, ada))) rules.append(l.rule);
    rules.sort();
    EXPECT_EQ(rules, (QStringList{u"Be brief"_s, u"Everyone: be kind"_s, u"Everyone: cite sources"_s, u"Old habit"_s}));

    test::finish(member.repos.aiLearning->setLessonStatus(own, AiLessonStatus::paused));  // not an admin: nothing changes
    test::finish(owner.repos.aiLearning->updateLessonRule(own, u"  Be briefer  "_s));
    const QJsonObject stored = asService("GET", u"/rest/v1/ai_lessons?id=eq."_s + uuidUpper(own)).toArray()[0].toObject();
    EXPECT_EQ(stored[u"status"_s], u"active"_s);
    EXPECT_EQ(stored[u"rule"_s], u"Be briefer"_s);
    EXPECT_EQ(stored[u"decided_by"_s], owner.user.id);
    EXPECT_FALSE(stored[u"decided_at"_s].isNull());

    const QUuid runId(asService("POST", u"/rest/v1/ai_runs"_s,
                                QJsonObject{{u"workspace_id"_s, workspace}, {u"task_id"_s, uuidUpper(task)},
                                            {u"ai_member_id"_s, uuidUpper(ada)}, {u"status"_s, u"done"_s},
                                            {u"output"_s, u"Here it is."_s}})
                          .toArray()[0][u"id"_s].toString());
    const QUuid mine = test::finish(member.repos.aiLearning->submitFeedback(
        runId, {.verdict = AiFeedbackVerdict::fixed, .tags = {u"tone"_s}, .comment = u"  "_s, .correctedOutput = u" Better. "_s}));
    EXPECT_EQ(test::finish(member.repos.aiLearning->submitFeedback(runId, {.verdict = AiFeedbackVerdict::good})), mine);
    const QUuid theirs = test::finish(owner.repos.aiLearning->submitFeedback(runId, {.verdict = AiFeedbackVerdict::bad}));
    const QList<AiRunFeedback> onTask = test::finish(owner.repos.aiLearning->feedbackForTask(task));
    ASSERT_EQ(onTask.size(), 2);
    EXPECT_EQ(test::finish(owner.repos.aiLearning->memberFeedback(ada, 1)).size(), 1);
    EXPECT_EQ(test::finish(owner.repos.aiLearning->pendingFeedbackCount(workspaceId)), 2);

    const QList<AiMemberStats> stats = test::finish(owner.repos.aiLearning->memberStats(workspaceId));
    ASSERT_EQ(stats.size(), 2);
    const AiMemberStats& adaStats = stats[0].aiMemberId == ada ? stats[0] : stats[1];
    EXPECT_EQ(adaStats.runsDone, 1);
    EXPECT_EQ(adaStats.goodCount, 1);
    EXPECT_EQ(adaStats.badCount, 1);
    EXPECT_EQ(adaStats.goodRate, 50.0);
    EXPECT_EQ(adaStats.activeLessons, 1);
    const QList<AiMemberTrendPoint> trend = test::finish(owner.repos.aiLearning->memberTrend(ada));
    ASSERT_EQ(trend.size(), 8);
    EXPECT_EQ(trend.last().runs, 1);
    EXPECT_EQ(trend.last().rated, 2);

    test::finish(member.repos.aiLearning->deleteFeedback(theirs));  // only its author takes it back
    EXPECT_EQ(test::finish(owner.repos.aiLearning->feedbackForTask(task)).size(), 2);
    test::finish(owner.repos.aiLearning->deleteFeedback(theirs));
    EXPECT_EQ(test::finish(owner.repos.aiLearning->feedbackForTask(task)).size(), 1);

    EXPECT_EQ(test::failureOf(owner.repos.aiLearning->distillLessons(workspaceId, ada)).text(), kNoAi);
}

TEST_F(AiTeammatesLive, TokensAreEachPersonsOwn) {
    ApiTokenRepositoring& mine = *owner.repos.apiTokens;
    const MintedApiToken first = test::finish(mine.createToken(workspaceId, owner.id(), u"Laptop"_s, std::nullopt));
    EXPECT_EQ(first.token.name, u"Laptop"_s);
    EXPECT_EQ(first.token.tokenPrefix, first.plaintext.left(20));
    EXPECT_EQ(test::finish(mine.tokens(workspaceId)), QList{first.token});

    // Another person neither lists, revokes nor mints in someone else's name.
    EXPECT_TRUE(test::finish(member.repos.apiTokens->tokens(workspaceId)).isEmpty());
    test::finish(member.repos.apiTokens->revokeToken(first.token.id));
    EXPECT_EQ(test::finish(mine.tokens(workspaceId)).size(), 1);
    test::failureOf(member.repos.apiTokens->createToken(workspaceId, owner.id(), u"Sneaky"_s, std::nullopt));
    const test::Person outsider = test::Person::signUp();
    test::failureOf(outsider.repos.apiTokens->createToken(workspaceId, outsider.id(), u"Outside"_s, std::nullopt));

    // Rotation: a new token, the old one revoked for good.
    const QDateTime expiry = QDateTime::currentDateTimeUtc().addDays(-1);
    const MintedApiToken second = test::finish(mine.createToken(workspaceId, owner.id(), QString(), expiry));
    test::finish(mine.revokeToken(first.token.id));
    test::finish(mine.revokeToken(first.token.id));  // again: still fine
    const QList<ApiToken> listed = test::finish(mine.tokens(workspaceId));
    ASSERT_EQ(listed.size(), 1);  // expired but not revoked: still listed
    EXPECT_EQ(listed[0].id, second.token.id);
    EXPECT_EQ(listed[0].name, u"MCP token"_s);
    const test::BackendReply unrevoke = test::backendCall("PATCH", u"/rest/v1/api_tokens?id=eq."_s + uuidUpper(first.token.id),
                                                          owner.user.accessToken, R"({"revoked_at":null})");
    EXPECT_GE(unrevoke.status, 400);
}

TEST_F(AiTeammatesLive, ConnectionSecretsAreNeverReadBackAndOnlyAdminsGrant) {
    ConnectionRepositoring& admin = *owner.repos.connections;
    const QString secret = u"sk-live-1234567890abcd"_s;
    const QUuid api = test::finish(admin.createConnection(
        workspaceId, {.provider = ConnectionProvider::http, .label = u" CRM "_s, .secret = secret,
                      .url = u"https://crm.example.com/v1"_s, .specUrl = u"https://docs.example.com/spec.json"_s,
                      .allowWrites = true}));
    test::failureOf(member.repos.connections->createConnection(
        workspaceId, {.provider = ConnectionProvider::figma, .secret = u"figd_1"_s}));
    test::failureOf(admin.createConnection(workspaceId, {.provider = ConnectionProvider::webpage, .url = u"file:///etc/passwd"_s}));

    const QList<WorkspaceConnection> listed = test::finish(member.repos.connections->workspaceConnections(workspaceId));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].label, u"CRM"_s);
    EXPECT_EQ(listed[0].secretHint, u"••••abcd"_s);
    EXPECT_EQ(listed[0].allowedHosts, (QList<QString>{u"crm.example.com"_s, u"docs.example.com"_s}));
    EXPECT_TRUE(listed[0].allowWrites);
    for (const QString& bearer : {owner.user.accessToken, test::serviceKey()}) {
        const test::BackendReply rows = test::backendCall("GET", u"/rest/v1/workspace_connections?select=*"_s, bearer);
        EXPECT_EQ(rows.status, 200);
        EXPECT_FALSE(rows.body.contains("1234567890")) << rows.body.constData();
        const test::BackendReply list = test::backendCall("POST", u"/rest/v1/rpc/list_workspace_connections"_s, bearer,
                                                          QJsonDocument(QJsonObject{{u"p_workspace_id"_s, workspace}}).toJson());
        EXPECT_FALSE(list.body.contains("1234567890")) << list.body.constData();
        EXPECT_GE(test::backendCall("GET", u"/rest/v1/connection_secrets?select=*"_s, bearer).status, 400);
    }

    const QUuid ada = newAiMember();
    test::failureOf(member.repos.connections->setGrantedConnections(ada, {api}));
    test::finish(admin.setGrantedConnections(ada, {api}));
    EXPECT_EQ(test::finish(member.repos.connections->grantedConnectionIds(ada)), QList{api});
    const QUuid elsewhere(test::createBackendWorkspace(owner.user, u"Elsewhere"_s));
    const QUuid stranger = test::finish(owner.repos.aiMembers->createAiMember(elsewhere, {.name = u"Stranger"_s}));
    test::failureOf(admin.setGrantedConnections(stranger, {api}));  // not placed in the connection's workspace
    test::finish(owner.repos.aiMembers->shareAiMember(stranger, workspaceId));
    test::finish(admin.setGrantedConnections(stranger, {api}));
    test::finish(owner.repos.aiMembers->unshareAiMember(stranger, workspaceId));
    EXPECT_TRUE(test::finish(admin.grantedConnectionIds(stranger)).isEmpty());  // grants leave with the member

    EXPECT_EQ(test::finish(owner.repos.automations->connectionOptions(workspaceId)).size(), 1);
    test::finish(admin.setConnectionEnabled(api, false));
    EXPECT_TRUE(test::finish(owner.repos.automations->connectionOptions(workspaceId)).isEmpty());
    EXPECT_EQ(test::failureOf(admin.previewPage(workspaceId, u"https://example.com"_s, QString())).text(),
              u"Page previews are not available on the local backend."_s);
    test::finish(admin.deleteConnection(api));
    EXPECT_TRUE(test::finish(admin.workspaceConnections(workspaceId)).isEmpty());
}

TEST_F(AiTeammatesLive, AutomationsAreStoredAndSwitchedButNeverRun) {
    AutomationRepositoring& admin = *owner.repos.automations;
    AutomationInput rule = AutomationInput::blank();
    rule.name = u"  Ping the team "_s;
    rule.triggerType = AutomationTriggerType::webhook;
    const QUuid id = test::finish(admin.createAutomation(workspaceId, rule, AutomationStatus::active));
    test::failureOf(member.repos.automations->createAutomation(workspaceId, rule, AutomationStatus::active));
    test::failureOf(member.repos.automations->setAutomationStatus(id, AutomationStatus::paused));

    QList<Automation> rules = test::finish(member.repos.automations->automations(workspaceId));
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules[0].name, u"Ping the team"_s);
    ASSERT_TRUE(rules[0].webhookToken.has_value());
    const QString token = test::finish(admin.rotateWebhookToken(id));
    EXPECT_NE(token, *rules[0].webhookToken);
    rule.triggerType = AutomationTriggerType::event;
    test::finish(admin.updateAutomation(id, rule));
    test::finish(admin.setAutomationStatus(id, AutomationStatus::paused));
    rules = test::finish(admin.automations(workspaceId));
    EXPECT_EQ(rules[0].status, AutomationStatus::paused);
    EXPECT_FALSE(rules[0].webhookToken.has_value());

    const auto awaiting = [&] {
        return QUuid(asService("POST", u"/rest/v1/automation_runs"_s,
                               QJsonObject{{u"automation_id"_s, uuidUpper(id)}, {u"workspace_id"_s, workspace},
                                           {u"status"_s, u"awaiting"_s}, {u"pending_summary"_s, u"Post to #general"_s}})
                         .toArray()[0][u"id"_s].toString());
    };
    const QUuid waiting = awaiting();
    QList<AutomationRun> runs = test::finish(member.repos.automations->awaitingRuns(workspaceId));
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].automationName, u"Ping the team"_s);
    EXPECT_NE(test::failureOf(admin.approveRun(waiting)).text().indexOf(u"Rules do not run on the local backend."_s), -1);
    test::failureOf(member.repos.automations->rejectRun(waiting, std::nullopt));
    test::finish(admin.rejectRun(waiting, std::nullopt));
    EXPECT_TRUE(test::finish(admin.awaitingRuns(workspaceId)).isEmpty());
    runs = test::finish(admin.recentRuns(id, 10));
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].status, AutomationRunStatus::error);

    EXPECT_EQ(test::failureOf(admin.composeAutomation(workspaceId, u"Every Monday, remind me"_s)).text(), kNoAi);
    test::finish(admin.deleteAutomation(id));
    EXPECT_TRUE(test::finish(admin.automations(workspaceId)).isEmpty());
}

}  // namespace
}  // namespace velmora
