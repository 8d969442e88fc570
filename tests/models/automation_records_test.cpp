#include "foundation/clock.h"
#include "foundation/uuid_source.h"
#include "models/automation.h"
#include "models/automation_run.h"
#include "models/automation_step.h"
#include "models/automation_text.h"
#include "models/decoding_context.h"

#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {
const QUuid kA = uuid("11111111-1111-4111-8111-111111111111");
const QUuid kB = uuid("22222222-2222-4222-8222-222222222222");
const QDateTime kNow(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

AutomationStep step(AutomationStepKindCase kind) {
    AutomationStep s = AutomationStep::makeNew();
    s.kind = AutomationStepKind::of(kind);
    return s;
}
AutomationCondition condition(const char* field, AutomationOperator op, std::optional<QString> value = {}) {
    return {kA, QString::fromUtf8(field), op, std::move(value)};
}
AutomationOperator op(AutomationOperatorCase c) { return AutomationOperator::of(c); }
AutomationEventType event(AutomationEventTypeCase c) { return AutomationEventType::of(c); }
}  // namespace

// ---- steps and conditions -------------------------------------------------------------

TEST(AutomationStep, DecodingAndKindOnlyEncoding) {
    const AutomationStep empty = decode<AutomationStep>("{}");
    EXPECT_TRUE(empty.kind.isOther());
    EXPECT_EQ(empty.kind.otherText, u""_s);
    EXPECT_EQ(empty.target, u"admins"_s);
    EXPECT_EQ(empty.method, AutomationMethod::get);
    try {
        encode(empty);
        FAIL() << "expected an encoding error";
    } catch (const JsonEncodeError& e) {
        EXPECT_EQ(e.description(), u"This rule has a step () made with a newer version of Velmora. Edit it there."_s);
    }

    struct Case {
        const char* name;
        const char* json;
        QStringList keys;
        std::function<void(const QJsonObject&)> check;
    };
    const std::vector<Case> cases{
        {"notify", R"({"type":"notify","target":"actor","title":"{{task.title}} is done","brief":"x"})", {"type", "target", "title"}, nullptr},
        {"create without empties", R"({"type":"create_task","title":"t","priority":"","description":""})", {"type", "title"}, nullptr},
        {"create with blank description", R"({"type":"create_task","title":"t","description":" "})", {"type", "title", "description"}, nullptr},
        {"get call drops body", R"({"type":"call_connection","method":"GET","body":"{}","approve":false})",
         {"type", "method", "path", "approve"}, [](const QJsonObject& o) { EXPECT_EQ(o.value("approve"_L1), QJsonValue(false)); }},
        {"post call keeps body", R"({"type":"call_connection","method":"POST","body":"{}"})", {"type", "method", "path", "body"}, nullptr},
        {"lower-case method", R"({"type":"call_connection","method":"get"})", {"type", "method", "path"},
         [](const QJsonObject& o) { EXPECT_EQ(o.value("method"_L1).toString(), u"GET"_s); }},
        {"unknown method", R"({"type":"call_connection","method":"TRACE"})", {"type", "method", "path"},
         [](const QJsonObject& o) { EXPECT_EQ(o.value("method"_L1).toString(), u"GET"_s); }},
        {"hand-over without title", R"({"type":"run_ai_member","title":"t","brief":""})", {"type"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject out = encode(decode<AutomationStep>(c.json));
        EXPECT_EQ(keysOf(out), sortedKeys(c.keys));
        if (c.check) c.check(out);
    }
    for (const char* bad : {R"({"title":3})", R"({"project_id":"nope"})", R"({"approve":"yes"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decode<AutomationStep>(bad), JsonDecodeError);
    }
}

TEST(AutomationStep, FreshIdsAndOpenEnumHashing) {
    SequenceUuidSource ids({kA, kB});
    ScopedUuidSource useIds(ids);
    EXPECT_EQ(decode<AutomationStep>(R"({"type":"notify"})").id, kA);
    EXPECT_EQ(decode<AutomationCondition>(R"({"field":"x"})").id, kB);

    EXPECT_EQ(AutomationStepKind::fromRaw(u"notify"_s), AutomationStepKind::of(AutomationStepKindCase::notify));
    EXPECT_EQ(AutomationStepKind::fromRaw(u"Notify"_s).otherText, u"Notify"_s);
    EXPECT_NE(qHash(AutomationOperator::fromRaw(u"x"_s)), qHash(AutomationOperator::fromRaw(u"y"_s)));
    EXPECT_EQ(qHash(AutomationOperator::fromRaw(u"in"_s)), qHash(op(AutomationOperatorCase::isOneOf)));
}

TEST(AutomationCondition, Coding) {
    const AutomationCondition exists = decode<AutomationCondition>(R"({"field":"task.status","op":"exists","value":"x"})");
    EXPECT_EQ(keysOf(encode(exists)), sortedKeys({"field", "op"}));
    const AutomationCondition between = decode<AutomationCondition>(R"({"field":"a","op":"between","value":"1-2"})");
    EXPECT_EQ(between.op.otherText, u"between"_s);
    EXPECT_EQ(encode(between).value("op"_L1).toString(), u"between"_s);
    EXPECT_EQ(encode(between).value("value"_L1).toString(), u"1-2"_s);
    EXPECT_EQ(decode<AutomationCondition>("{}").op, op(AutomationOperatorCase::eq));
    EXPECT_THROW(decode<AutomationCondition>(R"({"op":3})"), JsonDecodeError);
}

// ---- rules ----------------------------------------------------------------------------

TEST(Automation, Decoding) {
    TestClock clock(kNow);
    ScopedClock useClock(clock);
    auto rule = [](const char* extra) {
        return decode<Automation>((QByteArray(R"({"id":"11111111-1111-4111-8111-111111111111",
            "workspace_id":"22222222-2222-4222-8222-222222222222")") + extra + "}").constData());
    };
    const Automation bare = rule("");
    EXPECT_EQ(bare.name, u"A rule"_s);
    EXPECT_EQ(bare.triggerType, AutomationTriggerType::event);
    EXPECT_FALSE(bare.eventType || bare.scheduleKind || bare.timezone);
    EXPECT_EQ(std::tuple(bare.scheduleHour, bare.scheduleMinute, bare.scheduleDow), std::tuple(9, 0, 1));
    EXPECT_EQ(bare.status, AutomationStatus::paused);
    EXPECT_EQ(bare.maxRunsPerDay, 200);
    EXPECT_EQ(bare.runsToday + bare.consecutiveErrors + bare.totalRuns, 0);
    EXPECT_EQ(bare.createdAt, kNow);
    EXPECT_EQ(bare.schemaVersion, 1);
    expectRoundTrip(bare);

    const Automation odd = rule(R"(,"status":"archived","trigger_type":"manual","schedule_kind":"monthly","event_type":"task.moved",
        "steps":[{"type":"notify"},{"title":5}],"schema_version":"2")");
    EXPECT_EQ(odd.status, AutomationStatus::paused);
    EXPECT_EQ(odd.triggerType, AutomationTriggerType::event);
    EXPECT_EQ(odd.scheduleKind, AutomationScheduleKind::daily);
    EXPECT_EQ(odd.eventType->otherText, u"task.moved"_s);
    EXPECT_EQ(encode(odd).value("event_type"_L1).toString(), u"task.moved"_s);
    EXPECT_TRUE(odd.steps.isEmpty());
    EXPECT_EQ(odd.schemaVersion, 1);
    EXPECT_FALSE(odd.input().isEditable());

    EXPECT_THROW(rule(R"(,"name":3)"), JsonDecodeError);
    EXPECT_THROW(rule(R"(,"schedule_hour":"9")"), JsonDecodeError);
    EXPECT_THROW(rule(R"(,"event_type":3)"), JsonDecodeError);
    EXPECT_THROW(decode<Automation>(R"({"id":"11111111-1111-4111-8111-111111111111"})"), JsonDecodeError);
}

TEST(Automation, EditableRule) {
    TestClock clock(kNow);
    ScopedClock useClock(clock);
    const char* ids = R"("id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222")";
    auto input = [&](const char* extra) { return decode<Automation>((QByteArray("{") + ids + extra + "}").constData()).input(); };
    struct Case {
        const char* name;
        const char* extra;
        bool editable;
    };
    const std::vector<Case> cases{
        {"event missing becomes finished task", "", true},
        {"unknown event", R"(,"event_type":"task.moved")", false},
        {"unknown event on schedule", R"(,"event_type":"task.moved","trigger_type":"schedule")", true},
        {"newer schema", R"(,"schema_version":2)", false},
        {"unknown step", R"(,"steps":[{"type":"branch"}])", false},
        {"unknown operator", R"(,"conditions":[{"field":"a","op":"between"}])", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(input(c.extra).isEditable(), c.editable);
    }
    EXPECT_EQ(input("").eventType, event(AutomationEventTypeCase::taskCompleted));
    EXPECT_TRUE(input(R"(,"schema_version":2)").hasBranches);

    const ComposedAutomation composed = decodeJson<ComposedAutomation>(jsonValue(R"({"draft":{"name":"x","triggerType":"event"}})"));
    EXPECT_EQ(composed.explanation, u""_s);
    EXPECT_FALSE(composed.draft.eventType);
    EXPECT_TRUE(composed.draft.steps.isEmpty());
    EXPECT_FALSE(composed.draft.isEditable());
    EXPECT_THROW(decodeJson<ComposedAutomation>(jsonValue(R"({"explanation":"x"})")), JsonDecodeError);
}

TEST(AutomationInput, BlankAndEncoding) {
    const AutomationInput blank = AutomationInput::blank();
    EXPECT_EQ(blank.eventType, event(AutomationEventTypeCase::taskCompleted));
    ASSERT_EQ(blank.steps.size(), 1);
    EXPECT_EQ(blank.steps[0].kind, AutomationStepKind::of(AutomationStepKindCase::createTask));
    EXPECT_TRUE(blank.isEditable());
    AutomationInput noEvent = blank;
    noEvent.eventType.reset();
    noEvent.scheduleKind.reset();
    EXPECT_EQ(keysOf(encode(noEvent)), sortedKeys({"name", "triggerType", "scheduleHour", "scheduleMinute", "scheduleDow", "conditions",
                                                   "steps"}));
    AutomationInput withUnknown = blank;
    withUnknown.steps.append(decode<AutomationStep>(R"({"type":"loop"})"));
    EXPECT_THROW(encode(withUnknown), JsonEncodeError);
}

// ---- texts ----------------------------------------------------------------------------

TEST(AutomationText, SchedulesAndConditions) {
    using K = AutomationScheduleKind;
    const std::vector<std::tuple<std::optional<K>, qint64, qint64, qint64, QString>> schedules{
        {K::hourly, 9, 0, 1, u"every hour at 00 past"_s},  {K::hourly, 9, 5, 1, u"every hour at 05 past"_s},
        {K::daily, 9, 30, 1, u"every day at 09:30"_s},     {std::nullopt, 14, 0, 1, u"every day at 14:00"_s},
        {K::weekly, 9, 0, 1, u"every Monday at 09:00"_s},   {K::weekly, 9, 0, 7, u"every Monday at 09:00"_s},
        {K::weekly, 9, 0, -1, u"every Monday at 09:00"_s},  {K::weekly, 18, 15, 6, u"every Saturday at 18:15"_s},
    };
    for (const auto& [kind, h, m, d, text] : schedules) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(automationScheduleText(kind, h, m, d), text);
    }
    const std::vector<std::pair<AutomationCondition, QString>> conditions{
        {condition("task.priority", op(AutomationOperatorCase::eq), u"high"_s), u"priority is high"_s},
        {condition("task.source", op(AutomationOperatorCase::exists), u"x"_s), u"where it came from is filled in"_s},
        {condition("page.added_count", op(AutomationOperatorCase::greaterThan), u"3"_s), u"how many lines arrived is more than 3"_s},
        {condition("form.size", op(AutomationOperatorCase::neq)), u"form.size is not"_s},
        {condition("task.title", op(AutomationOperatorCase::contains), u"  ASAP  "_s), u"task title contains   ASAP"_s},
        {condition("x", AutomationOperator::fromRaw(u"between"_s), u"1"_s), u"x between 1"_s},
        // Every blank goes from the ends (no-break and ideographic spaces too); line breaks stay.
        {condition("x", op(AutomationOperatorCase::eq), u"1\u00A0\u3000\t"_s), u"x is 1"_s},
        {condition("x", op(AutomationOperatorCase::eq), u"1\n\u00A0"_s), u"x is 1\n"_s},
    };
    for (const auto& [c, text] : conditions) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(c.phrase(), text);
    }
}

TEST(AutomationText, Sentences) {
    AutomationInput finished = AutomationInput::blank();
    finished.conditions = {condition("task.priority", op(AutomationOperatorCase::eq), u"high"_s)};
    finished.steps = {step(AutomationStepKindCase::notify)};
    EXPECT_EQ(finished.sentence(), u"When a task is finished and priority is high, tell somebody."_s);

    AutomationInput weekly = AutomationInput::blank();
    weekly.triggerType = AutomationTriggerType::schedule;
    weekly.scheduleKind = AutomationScheduleKind::weekly;
    weekly.steps = {step(AutomationStepKindCase::createTask), step(AutomationStepKindCase::runAiMember)};
    EXPECT_EQ(weekly.sentence(), u"Running every Monday at 09:00, create a task, then hand it to an ai teammate."_s);

    AutomationInput hook = AutomationInput::blank();
    hook.triggerType = AutomationTriggerType::webhook;
    hook.steps = {step(AutomationStepKindCase::callConnection)};
    EXPECT_EQ(hook.sentence(), u"When something calls this rule URL, call a service you have connected."_s);

    AutomationInput unknown = finished;
    unknown.conditions.clear();
    unknown.eventType = AutomationEventType::fromRaw(u"Task.Moved"_s);
    unknown.steps = {decode<AutomationStep>(R"({"type":"Loop"})")};
    EXPECT_EQ(unknown.sentence(), u"When task.moved, loop."_s);
    unknown.eventType.reset();
    EXPECT_EQ(unknown.sentence(), u"When something happens, loop."_s);
}

TEST(AutomationText, StepCheck) {
    const AutomationConnectionOption readOnly{kB, u"Billing"_s, false};
    auto notify = [](const char* target) {
        AutomationStep s = step(AutomationStepKindCase::notify);
        s.title = u"Hi"_s;
        s.target = QString::fromUtf8(target);
        return s;
    };
    auto create = [](std::optional<QUuid> project) {
        AutomationStep s = step(AutomationStepKindCase::createTask);
        s.title = u"T"_s;
        s.projectId = project;
        return s;
    };
    auto handOver = [](std::optional<QUuid> member) {
        AutomationStep s = step(AutomationStepKindCase::runAiMember);
        s.aiMemberId = member;
        return s;
    };
    auto call = [](AutomationMethod method) {
        AutomationStep s = step(AutomationStepKindCase::callConnection);
        s.connectionId = kB;
        s.path = u"/v1/x"_s;
        s.method = method;
        return s;
    };
    struct Case {
        const char* name;
        AutomationTriggerType trigger;
        std::optional<AutomationEventTypeCase> eventCase;
        QList<AutomationStep> steps;
        std::optional<QString> problem;
    };
    using T = AutomationTriggerType;
    using E = AutomationEventTypeCase;
    AutomationStep untitled = create(kA);
    untitled.title = u" \n"_s;
    AutomationStep noPath = call(AutomationMethod::get);
    noPath.path = u"  "_s;
    const std::vector<Case> cases{
        {"no steps", T::schedule, std::nullopt, {}, std::nullopt},
        {"schedule notifies assignees", T::schedule, std::nullopt, {notify("assignees")},
         u"Step 1 needs somebody to tell. There is no task here to read it from."_s},
        {"create first gives a task", T::schedule, std::nullopt, {create(kA), notify("assignees")}, std::nullopt},
        {"created event needs no project", T::event, E::taskCreated, {create(std::nullopt)}, std::nullopt},
        {"schedule needs a project", T::schedule, std::nullopt, {create(std::nullopt)}, u"Step 1 needs a project."_s},
        {"second create inherits", T::schedule, std::nullopt, {create(kA), create(std::nullopt)}, std::nullopt},
        {"untitled", T::event, E::taskCreated, {untitled}, u"Step 1 needs a title."_s},
        {"hand over on call", T::webhook, std::nullopt, {handOver(kA)}, u"Step 1 has no task to hand over. Create one first."_s},
        {"hand over without member", T::webhook, std::nullopt, {handOver(std::nullopt)}, u"Step 1 needs an AI teammate."_s},
        {"page change has no task", T::event, E::pageChanged, {notify("actor")},
         u"Step 1 needs somebody to tell. There is no task here to read it from."_s},
        {"get on read only", T::schedule, std::nullopt, {call(AutomationMethod::get)}, std::nullopt},
        {"post on read only", T::schedule, std::nullopt, {call(AutomationMethod::get), call(AutomationMethod::get), call(AutomationMethod::post)},
         u"Step 3: Billing is read only, so it cannot POST."_s},
        {"no path", T::schedule, std::nullopt, {noPath}, u"Step 1 needs an address to call."_s},
        {"unknown step stops", T::schedule, std::nullopt, {create(kA), decode<AutomationStep>(R"({"type":"loop"})"), untitled},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AutomationInput input = AutomationInput::blank();
        input.triggerType = c.trigger;
        input.eventType = c.eventCase ? std::optional(event(*c.eventCase)) : std::nullopt;
        input.steps = c.steps;
        EXPECT_EQ(input.problem({readOnly}), c.problem);
    }
    AutomationInput unlisted = AutomationInput::blank();
    unlisted.triggerType = T::schedule;
    unlisted.steps = {call(AutomationMethod::delete_)};
    EXPECT_EQ(unlisted.problem({}), std::nullopt);
    unlisted.steps[0].connectionId.reset();
    EXPECT_EQ(unlisted.problem({}), u"Step 1 needs a connection."_s);
}

// ---- runs -----------------------------------------------------------------------------

TEST(AutomationRun, DecodingAndSummary) {
    TestClock clock(kNow);
    ScopedClock useClock(clock);
    auto run = [](const char* extra) {
        return decodeJson<AutomationRun>(jsonValue((QByteArray(R"({"id":"11111111-1111-4111-8111-111111111111")") + extra + "}").constData()));
    };
    const AutomationRun bare = run("");
    EXPECT_EQ(bare.status, AutomationRunStatus::queued);
    EXPECT_EQ(bare.depth, 0);
    EXPECT_EQ(bare.createdAt, kNow);
    EXPECT_FALSE(bare.automationName);
    EXPECT_EQ(bare.summary(), u"queued"_s);

    for (const char* unreadable : {R"(,"steps_log":"x")", R"(,"steps_log":[{"type":"a"},{"ok":"no"}])", R"(,"automation":null)",
                                   R"(,"automation":{})", R"(,"automation":{"name":3})", R"(,"status":"paused")"}) {
        SCOPED_TRACE(unreadable);
        const AutomationRun r = run(unreadable);
        EXPECT_TRUE(r.stepsLog.isEmpty());
        EXPECT_FALSE(r.automationName);
        EXPECT_EQ(r.status, AutomationRunStatus::queued);
    }
    EXPECT_THROW(run(R"(,"status":3)"), JsonDecodeError);
    EXPECT_THROW(run(R"(,"depth":"1")"), JsonDecodeError);
    EXPECT_EQ(run(R"(,"automation":{"name":"Nightly"})").automationName, u"Nightly"_s);

    const AutomationRun logged = run(R"(,"status":"done","steps_log":[{"type":"create_task","result":"Created the task"},
        {"type":"notify","ok":false},{"type":"call_connection","result":""},{}])");
    EXPECT_EQ(logged.summary(), u"Created the task, notify failed, call_connection, "_s);
    AutomationRun waiting = logged;
    waiting.status = AutomationRunStatus::awaiting;
    EXPECT_EQ(waiting.summary(), u"waiting for somebody to say yes"_s);
    EXPECT_TRUE(run(R"(,"created_at":"2025-01-01T00:00:00Z")") == run(R"(,"created_at":"2025-01-01T00:00:00Z")"));

    const AutomationStepLog entry = decode<AutomationStepLog>("{}");
    EXPECT_TRUE(entry.ok);
    EXPECT_EQ(keysOf(encode(entry)), sortedKeys({"type", "ok"}));
}
