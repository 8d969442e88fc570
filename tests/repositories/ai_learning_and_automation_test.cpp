// Verdicts, lessons and distillation; automation rules, their runs, the connections steps may
// call and the drafting function — what each sends, on the recording transport.
#include <QJsonArray>

#include <gtest/gtest.h>

#include "models/model_test_support.h"
#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid workspace = QUuid::fromString(u"{11111111-0000-4000-8000-000000000001}"_s);
const QUuid member = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid item = QUuid::fromString(u"{22222222-0000-4000-8000-000000000002}"_s);

QByteArray json(const QJsonValue& value) { return jsonBytes(value); }

struct AiLearningTest : test::RepositoryHarness {
    AiLearningRepositoring& repo() { return *bundle.aiLearning; }
};

TEST_F(AiLearningTest, FeedbackSendsBlankTextsAsNullAndTagsAsGiven) {
    const struct {
        const char* name;
        AiFeedbackDraft draft;
        QJsonValue comment, corrected;
    } cases[] = {
        {"nothing written", {.verdict = AiFeedbackVerdict::good}, QJsonValue::Null, QJsonValue::Null},
        {"blank", {.verdict = AiFeedbackVerdict::bad, .comment = u" \n\t"_s, .correctedOutput = u""_s}, QJsonValue::Null,
         QJsonValue::Null},
        {"trimmed", {.verdict = AiFeedbackVerdict::fixed, .comment = u"  too long \n"_s, .correctedOutput = u"\nShort.\n"_s},
         u"too long"_s, u"Short."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rc.transport->clear();
        reply(json(uuidUpper(item)));
        EXPECT_EQ(test::finish(repo().submitFeedback(item, c.draft)), item);
        const QJsonObject body = test::bodyOf(requests()[0]).toObject();
        EXPECT_EQ(body.value(u"p_comment"_s), c.comment);
        EXPECT_EQ(body.value(u"p_corrected_output"_s), c.corrected);
        EXPECT_EQ(body.value(u"p_tags"_s), QJsonArray());
        EXPECT_EQ(body.value(u"p_verdict"_s), QString(rawValue(c.draft.verdict)));
    }
    rc.transport->clear();
    reply(json(uuidUpper(item)));
    test::finish(repo().submitFeedback(item, {.verdict = AiFeedbackVerdict::good, .tags = {u" tone "_s, u""_s, u"facts"_s}}));
    EXPECT_EQ(test::bodyOf(requests()[0]).toObject().value(u"p_tags"_s), (QJsonArray{u" tone "_s, u""_s, u"facts"_s}));
    EXPECT_EQ(lines(), QStringList{u"POST rpc/submit_ai_feedback"_s});
}

TEST_F(AiLearningTest, DistillingAsksForOneMemberOrTheWholeWorkspace) {
    reply(R"({"processed":3})");
    test::finish(repo().distillLessons(workspace, std::nullopt));
    reply(R"({"processed":0,"error":null})");
    test::finish(repo().distillLessons(workspace, member));
    EXPECT_EQ(test::bodyOf(requests()[0]).toObject(), (QJsonObject{{u"workspace_id"_s, uuidUpper(workspace)}}));
    EXPECT_EQ(test::bodyOf(requests()[1]).toObject(),
              (QJsonObject{{u"workspace_id"_s, uuidUpper(workspace)}, {u"ai_member_id"_s, uuidUpper(member)}}));
    EXPECT_EQ(lines(), (QStringList{u"POST functions:ai-lessons-distill"_s, u"POST functions:ai-lessons-distill"_s}));

    reply(R"({"error":"Nothing to learn from yet"})");
    EXPECT_EQ(test::failureOf(repo().distillLessons(workspace, std::nullopt)).text(), u"Nothing to learn from yet"_s);
    reply(R"({"error":""})");
    const AppError empty = test::failureOf(repo().distillLessons(workspace, std::nullopt));
    EXPECT_EQ(empty.kind(), AppError::Kind::server);
    EXPECT_EQ(empty.text(), QString());
}

TEST_F(AiLearningTest, LessonsAreTheMembersAndTheWorkspacesAndDecisionsAreStamped) {
    test::finish(repo().lessons(workspace, member));
    test::finish(repo().setLessonStatus(item, AiLessonStatus::retired));
    test::finish(repo().updateLessonRule(item, u"   "_s));
    test::finish(repo().deleteLesson(item));
    test::finish(repo().deleteFeedback(item));
    test::finish(repo().feedbackForTask(item));
    test::finish(repo().memberFeedback(member, 20));
    const QString id = uuidUpper(item);
    EXPECT_EQ(lines(), (QStringList{u"GET ai_lessons?select=*&workspace_id=eq."_s + uuidUpper(workspace) + u"&or=(ai_member_id.eq."_s +
                                        uuidUpper(member) + u",scope.eq.workspace)&order=created_at.desc.nullslast"_s,
                                    u"PATCH ai_lessons?id=eq."_s + id, u"PATCH ai_lessons?id=eq."_s + id,
                                    u"DELETE ai_lessons?id=eq."_s + id, u"DELETE ai_run_feedback?id=eq."_s + id,
                                    u"GET ai_run_feedback?select=*&task_id=eq."_s + id + u"&order=created_at.desc.nullslast"_s,
                                    u"GET ai_run_feedback?select=*&ai_member_id=eq."_s + uuidUpper(member) +
                                        u"&order=created_at.desc.nullslast&limit=20"_s}));
    EXPECT_EQ(test::bodyOf(requests()[1]).toObject(),
              (QJsonObject{{u"status"_s, u"retired"_s}, {u"decided_at"_s, u"2025-03-01T09:30:00Z"_s}}));
    EXPECT_EQ(test::bodyOf(requests()[2]).toObject(), (QJsonObject{{u"rule"_s, u""_s}, {u"decided_at"_s, u"2025-03-01T09:30:00Z"_s}}));
    for (const int i : {1, 2, 3, 4}) EXPECT_EQ(requests()[i].header("Prefer"), "return=representation");
}

AutomationStep createStep() {
    AutomationStep step = AutomationStep::makeNew();
    step.title = u"Follow up"_s;
    return step;
}

AutomationCondition condition(const QString& field, const char* value) {
    AutomationCondition c = AutomationCondition::makeNew();
    c.field = field;
    c.value = QString::fromLatin1(value);
    return c;
}

struct AutomationTest : test::RepositoryHarness {
    AutomationRepositoring& repo() { return *bundle.automations; }
};

TEST_F(AutomationTest, RuleParametersFollowTheTrigger) {
    const struct {
        const char* name;
        AutomationInput rule;
        QJsonValue eventType, scheduleKind;
    } cases[] = {
        {"an event", {.triggerType = AutomationTriggerType::event,
                      .eventType = AutomationEventType::of(AutomationEventTypeCase::taskCompleted),
                      .scheduleKind = AutomationScheduleKind::weekly},
         u"task.completed"_s, QJsonValue::Null},
        {"an event this version does not know", {.triggerType = AutomationTriggerType::event,
                                                 .eventType = AutomationEventType::fromRaw(u"deal.won"_s)},
         u"deal.won"_s, QJsonValue::Null},
        {"an event without a type", {.triggerType = AutomationTriggerType::event}, QJsonValue::Null, QJsonValue::Null},
        {"a schedule", {.triggerType = AutomationTriggerType::schedule,
                        .eventType = AutomationEventType::of(AutomationEventTypeCase::taskCreated),
                        .scheduleKind = AutomationScheduleKind::hourly},
         QJsonValue::Null, u"hourly"_s},
        {"a web hook", {.triggerType = AutomationTriggerType::webhook,
                        .eventType = AutomationEventType::of(AutomationEventTypeCase::taskCreated),
                        .scheduleKind = AutomationScheduleKind::daily},
         QJsonValue::Null, QJsonValue::Null},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AutomationInput rule = c.rule;
        rule.scheduleHour = 7;
        rule.scheduleMinute = 45;
        rule.scheduleDow = 0;
        const QJsonObject params = SupabaseAutomationRepository::ruleParameters(rule);
        EXPECT_EQ(params.keys(), (QStringList{u"p_conditions"_s, u"p_event_type"_s, u"p_schedule_dow"_s, u"p_schedule_hour"_s,
                                              u"p_schedule_kind"_s, u"p_schedule_minute"_s, u"p_steps"_s, u"p_trigger_type"_s}));
        EXPECT_EQ(params.value(u"p_trigger_type"_s), QString(rawValue(rule.triggerType)));
        EXPECT_EQ(params.value(u"p_event_type"_s), c.eventType);
        EXPECT_EQ(params.value(u"p_schedule_kind"_s), c.scheduleKind);
        EXPECT_EQ(params.value(u"p_schedule_hour"_s), 7);
        EXPECT_EQ(params.value(u"p_schedule_minute"_s), 45);
        EXPECT_EQ(params.value(u"p_schedule_dow"_s), 0);
        EXPECT_EQ(params.value(u"p_conditions"_s), QJsonArray());
        EXPECT_EQ(params.value(u"p_steps"_s), QJsonArray());
    }
}

TEST_F(AutomationTest, RulesKeepConditionsWithAFieldAndAllSteps) {
    AutomationInput rule{.name = u" \n "_s, .triggerType = AutomationTriggerType::event,
                         .conditions = {condition(u"  "_s, "x"), condition(u" task.priority "_s, "high")},
                         .steps = {createStep()}, .hasBranches = true};
    reply(json(uuidUpper(item)));
    EXPECT_EQ(test::finish(repo().createAutomation(workspace, rule, AutomationStatus::active)), item);
    test::finish(repo().updateAutomation(item, rule));
    EXPECT_EQ(lines(), (QStringList{u"POST rpc/create_automation"_s, u"POST rpc/update_automation"_s}));

    const QJsonObject created = test::bodyOf(requests()[0]).toObject();
    EXPECT_EQ(created.value(u"p_name"_s), u""_s);
    EXPECT_EQ(created.value(u"p_status"_s), u"active"_s);
    EXPECT_EQ(created.value(u"p_workspace_id"_s), uuidUpper(workspace));
    EXPECT_EQ(created.value(u"p_conditions"_s),
              (QJsonArray{QJsonObject{{u"field"_s, u" task.priority "_s}, {u"op"_s, u"eq"_s}, {u"value"_s, u"high"_s}}}));
    EXPECT_EQ(created.value(u"p_steps"_s).toArray().size(), 1);
    EXPECT_EQ(created.value(u"p_steps"_s).toArray()[0].toObject().value(u"type"_s), u"create_task"_s);
    EXPECT_EQ(created.size(), 11);
    const QJsonObject updated = test::bodyOf(requests()[1]).toObject();
    EXPECT_EQ(updated.value(u"p_id"_s), uuidUpper(item));
    EXPECT_FALSE(updated.contains(u"p_status"_s));
    EXPECT_FALSE(updated.contains(u"p_workspace_id"_s));
    EXPECT_EQ(updated.size(), 10);
}

TEST_F(AutomationTest, RunsAndSwitchesSendTheirOwnParameters) {
    test::finish(repo().automations(workspace));
    test::finish(repo().awaitingRuns(workspace));
    test::finish(repo().recentRuns(item, 10));
    test::finish(repo().setAutomationStatus(item, AutomationStatus::paused));
    test::finish(repo().rejectRun(item, std::nullopt));
    test::finish(repo().rejectRun(item, u"Not now"_s));
    test::finish(repo().approveRun(item));
    test::finish(repo().deleteAutomation(item));
    reply(json(u"f00d"_s));
    EXPECT_EQ(test::finish(repo().rotateWebhookToken(item)), u"f00d"_s);
    const QString id = uuidUpper(item);
    EXPECT_EQ(lines(), (QStringList{u"GET automations?select=*&workspace_id=eq."_s + uuidUpper(workspace) +
                                        u"&order=created_at.desc.nullslast&limit=200"_s,
                                    u"GET automation_runs?select=*,automation:automations(name)&workspace_id=eq."_s +
                                        uuidUpper(workspace) + u"&status=eq.awaiting&order=created_at.desc.nullslast&limit=50"_s,
                                    u"GET automation_runs?select=*&automation_id=eq."_s + id +
                                        u"&order=created_at.desc.nullslast&limit=10"_s,
                                    u"POST rpc/set_automation_status"_s, u"POST rpc/reject_automation_run"_s,
                                    u"POST rpc/reject_automation_run"_s, u"POST rpc/approve_automation_run"_s,
                                    u"POST rpc/delete_automation"_s, u"POST rpc/rotate_automation_webhook_token"_s}));
    EXPECT_EQ(test::bodyOf(requests()[3]).toObject(), (QJsonObject{{u"p_id"_s, id}, {u"p_status"_s, u"paused"_s}}));
    EXPECT_EQ(test::bodyOf(requests()[4]).toObject(), (QJsonObject{{u"p_run_id"_s, id}, {u"p_reason"_s, QJsonValue::Null}}));
    EXPECT_EQ(test::bodyOf(requests()[5]).toObject(), (QJsonObject{{u"p_run_id"_s, id}, {u"p_reason"_s, u"Not now"_s}}));
}

TEST_F(AutomationTest, ConnectionOptionsAreTheSwitchedOnOnesAndNeverAFailure) {
    reply(json(QJsonArray{QJsonObject{{u"id"_s, uuidUpper(item)}, {u"label"_s, u"CRM"_s}, {u"allow_writes"_s, true}},
                          QJsonObject{{u"id"_s, uuidUpper(member)}, {u"is_enabled"_s, false}},
                          QJsonObject{{u"id"_s, uuidUpper(workspace)}, {u"is_enabled"_s, QJsonValue::Null},
                                      {u"allow_writes"_s, QJsonValue::Null}}}));
    EXPECT_EQ(test::finish(repo().connectionOptions(workspace)),
              (QList<AutomationConnectionOption>{{.id = item, .label = u"CRM"_s, .allowWrites = true},
                                                 {.id = workspace, .label = u"A connection"_s, .allowWrites = false}}));
    rc.transport->enqueueFailure(TransportError(TransportError::Kind::other, u"offline"_s));
    EXPECT_TRUE(test::finish(repo().connectionOptions(workspace)).isEmpty());
    reply("{not json");
    EXPECT_TRUE(test::finish(repo().connectionOptions(workspace)).isEmpty());
}

TEST_F(AutomationTest, DraftingSaysTheFunctionsOwnReasonUntrimmed) {
    reply(json(QJsonObject{{u"draft"_s, test::encode(AutomationInput::blank())}, {u"explanation"_s, u"Because."_s}}));
    EXPECT_EQ(test::finish(repo().composeAutomation(workspace, u"  every Monday  "_s)).explanation, u"Because."_s);
    EXPECT_EQ(lines(), QStringList{u"POST functions:automation-compose"_s});
    EXPECT_EQ(test::bodyOf(requests()[0]).toObject(),
              (QJsonObject{{u"workspace_id"_s, uuidUpper(workspace)}, {u"prompt"_s, u"  every Monday  "_s}}));

    const struct {
        const char* body;
        const char* text;
    } refusals[] = {{R"({"error":" Too vague "})", " Too vague "},
                    {R"({"error":"","message":"Try again"})", "Try again"},  // the mapper's reading
                    {R"({"error":"Vague","message":"Try again"})", "Vague"}};
    for (const auto& r : refusals) {
        reply(r.body, 422);
        EXPECT_EQ(test::failureOf(repo().composeAutomation(workspace, u"x"_s)).text(), QString::fromLatin1(r.text)) << r.body;
    }
}

}  // namespace
}  // namespace velmora
