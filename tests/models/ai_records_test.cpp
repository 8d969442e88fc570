#include "foundation/clock.h"
#include "models/ai_chat.h"
#include "models/ai_learning.h"
#include "models/ai_member.h"
#include "models/ai_run.h"

#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {
const QUuid kA = uuid("11111111-1111-4111-8111-111111111111");
const QDateTime kNow(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
}  // namespace

// ---- chat -----------------------------------------------------------------------------

TEST(AiChatMessage, Decoding) {
    runDecodeCases<AiChatMessage>({
        {"only ids", R"({"id":"11111111-1111-4111-8111-111111111111","chat_id":"22222222-2222-4222-8222-222222222222",
            "author":null})",
         false,
         [](const AiChatMessage& m) {
             EXPECT_EQ(m.role, u"user"_s);
             EXPECT_EQ(m.status, u"done"_s);
             EXPECT_EQ(m.seq, 0);
             EXPECT_FALSE(m.author || m.authorId || m.becameTask());
             EXPECT_EQ(keysOf(encode(m)), sortedKeys({"id", "chat_id", "role", "body", "status", "seq"}));
         }},
        {"with author", R"({"id":"11111111-1111-4111-8111-111111111111","chat_id":"22222222-2222-4222-8222-222222222222",
            "role":"assistant","status":"thinking","seq":4,"task_id":"11111111-1111-4111-8111-111111111111",
            "author":{"id":"11111111-1111-4111-8111-111111111111","kind":"ai","full_name":"Ada"},"extra":1})",
         false,
         [](const AiChatMessage& m) {
             EXPECT_TRUE(m.becameTask());
             expectRoundTrip(m);
             AiChatMessage other = m;
             other.author->fullName = u"Bea"_s;
             EXPECT_FALSE(other == m);
         }},
        {"bad author", R"({"id":"11111111-1111-4111-8111-111111111111","chat_id":"22222222-2222-4222-8222-222222222222",
            "author":{"full_name":"x"}})",
         true},
        {"seq as text", R"({"id":"11111111-1111-4111-8111-111111111111","chat_id":"22222222-2222-4222-8222-222222222222",
            "seq":"1"})",
         true},
    });
}

TEST(AiChatStream, Accumulates) {
    using E = AiChatStreamEvent;
    struct Step {
        QString line;
        std::optional<E> event;
        QString answer;
    };
    const std::vector<std::pair<const char*, std::vector<Step>>> streams{
        {"deltas",
         {{uR"(data: {"delta":"Hel"})"_s, E::text(u"Hel"_s), u"Hel"_s}, {uR"(data: {"delta":"lo"})"_s, E::text(u"Hello"_s), u"Hello"_s}}},
        {"status", {{uR"(data: {"status":"Reading the task"})"_s, E::status(u"Reading the task"_s), u""_s}}},
        {"delta wins over status", {{uR"(data: {"delta":"a","status":"s"})"_s, E::text(u"a"_s), u"a"_s}}},
        {"empty delta gives status", {{uR"(data: {"delta":"","status":"s"})"_s, E::status(u"s"_s), u""_s}}},
        {"final replaces",
         {{uR"(data: {"delta":"draft"})"_s, E::text(u"draft"_s), u"draft"_s},
          {uR"(data: {"done":true,"body":"","delta":"x"})"_s, E::finished(u""_s), u""_s},
          {uR"(data: {"delta":"more"})"_s, E::text(u"more"_s), u"more"_s}}},
        {"done without body", {{uR"(data: {"done":true,"status":"s"})"_s, E::status(u"s"_s), u""_s}}},
        {"body without done", {{uR"(data: {"body":"b","done":false})"_s, std::nullopt, u""_s}}},
        {"ignored lines",
         {{uR"(data:{"delta":"a"})"_s, std::nullopt, u""_s},
          {u"data: not json"_s, std::nullopt, u""_s},
          {u"data: [1]"_s, std::nullopt, u""_s},
          {uR"(data: {"done":"true","body":"b"})"_s, std::nullopt, u""_s},
          {u""_s, std::nullopt, u""_s},
          {u"event: message"_s, std::nullopt, u""_s},
          {u": keep-alive"_s, std::nullopt, u""_s}}},
    };
    for (const auto& [name, steps] : streams) {
        SCOPED_TRACE(name);
        AiChatStreamAccumulator accumulator;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.line.toStdString());
            EXPECT_EQ(accumulator.consume(step.line), step.event);
            EXPECT_EQ(accumulator.answer, step.answer);
        }
    }
}

// ---- learning -------------------------------------------------------------------------

TEST(AiLearning, FeedbackAndLessons) {
    TestClock clock(kNow);
    ScopedClock useClock(clock);
    const char* feedbackIds = R"("id":"11111111-1111-4111-8111-111111111111","run_id":"11111111-1111-4111-8111-111111111111",
        "workspace_id":"11111111-1111-4111-8111-111111111111","ai_member_id":"11111111-1111-4111-8111-111111111111",
        "author_id":"11111111-1111-4111-8111-111111111111")";
    auto feedback = [&](const char* extra) {
        return decode<AiRunFeedback>((QByteArray("{") + feedbackIds + R"(,"task_id":"11111111-1111-4111-8111-111111111111")" + extra + "}")
                                         .constData());
    };
    for (const char* verdict : {"", R"(,"verdict":null)", R"(,"verdict":"meh")"}) {
        SCOPED_TRACE(verdict);
        const AiRunFeedback f = feedback(verdict);
        EXPECT_EQ(f.verdict, AiFeedbackVerdict::fixed);
        EXPECT_EQ(f.createdAt, kNow);
        EXPECT_TRUE(f.tags.isEmpty());
    }
    expectRoundTrip(feedback(R"(,"verdict":"good","tags":["tone"],"comment":"ok","created_at":"2025-01-01T00:00:00Z")"));
    EXPECT_THROW(decode<AiRunFeedback>((QByteArray("{") + feedbackIds + "}").constData()), JsonDecodeError);
    EXPECT_THROW(feedback(R"(,"tags":[1])"), JsonDecodeError);

    runDecodeCases<AiLesson>({
        {"only ids", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222"})", false,
         [](const AiLesson& l) {
             EXPECT_EQ(l.scope, AiLessonScope::member);
             EXPECT_EQ(l.status, AiLessonStatus::proposed);
             EXPECT_EQ(l.origin, AiLessonOrigin::distilled);
             EXPECT_EQ(l.rule, u""_s);
             EXPECT_EQ(l.timesApplied + l.goodAfter + l.badAfter, 0);
             EXPECT_EQ(l.createdAt, kNow);
             EXPECT_FALSE(l.aiMemberId || l.rationale || l.decidedBy || l.decidedAt || l.updatedAt);
         }},
        {"unknown enums", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
            "scope":"team","status":"archived","origin":"imported"})",
         false,
         [](const AiLesson& l) {
             EXPECT_EQ(l.scope, AiLessonScope::member);
             EXPECT_EQ(l.status, AiLessonStatus::proposed);
             EXPECT_EQ(l.origin, AiLessonOrigin::distilled);
         }},
        {"feedback ids as text", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
            "source_feedback_ids":"x","rule":"Be brief"})",
         false,
         [](const AiLesson& l) {
             EXPECT_TRUE(l.sourceFeedbackIds.isEmpty());
             EXPECT_EQ(l.rule, u"Be brief"_s);
         }},
        {"feedback ids with a bad one", R"({"id":"11111111-1111-4111-8111-111111111111",
            "workspace_id":"22222222-2222-4222-8222-222222222222","source_feedback_ids":["11111111-1111-4111-8111-111111111111","x"]})",
         false, [](const AiLesson& l) { EXPECT_TRUE(l.sourceFeedbackIds.isEmpty()); }},
        {"status as number", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
            "status":1})",
         true},
    });
    for (const auto& [status, aside] : std::vector<std::pair<AiLessonStatus, bool>>{
             {AiLessonStatus::proposed, false}, {AiLessonStatus::active, false}, {AiLessonStatus::paused, true}, {AiLessonStatus::retired, true}})
        EXPECT_EQ(isSetAside(status), aside);
}

TEST(AiLearning, StatsAndTrend) {
    const AiMemberStats stats = decode<AiMemberStats>(R"({"ai_member_id":"11111111-1111-4111-8111-111111111111"})");
    EXPECT_EQ(stats.runsTotal + stats.badCount + stats.activeLessons, 0);
    EXPECT_EQ(stats.costUsd30d, 0.0);
    EXPECT_FALSE(stats.goodRate || stats.goodRateRecent || stats.lastRunAt);
    EXPECT_EQ(keysOf(encode(stats)).size(), 11);
    expectRoundTrip(stats);
    EXPECT_THROW(decode<AiMemberStats>(R"({"ai_member_id":"11111111-1111-4111-8111-111111111111","good_rate":"50"})"), JsonDecodeError);

    const AiMemberTrendPoint point = decode<AiMemberTrendPoint>(R"({"week_start":"2025-03-03"})");
    EXPECT_EQ(point.runs + point.good + point.rated, 0);
    expectRoundTrip(point);
    EXPECT_THROW(decode<AiMemberTrendPoint>(R"({"runs":1})"), JsonDecodeError);
}

// ---- members --------------------------------------------------------------------------

TEST(AiMember, DecodingAndNames) {
    const AiMember bare = decode<AiMember>(R"({"profile_id":"11111111-1111-4111-8111-111111111111",
        "workspace_id":"22222222-2222-4222-8222-222222222222","is_active":null,"is_demo":null})");
    EXPECT_EQ(bare.roleTitle, u""_s);
    EXPECT_TRUE(bare.isActive);
    EXPECT_FALSE(bare.isDemo || bare.profile || bare.home);
    EXPECT_EQ(bare.worksInCount, 1);
    EXPECT_EQ(bare.displayName(), u"AI teammate"_s);
    EXPECT_EQ(bare.firstName(), u"AI"_s);
    EXPECT_EQ(keysOf(encode(bare)), sortedKeys({"profile_id", "workspace_id", "role_title", "instructions", "is_active", "is_demo"}));
    expectRoundTrip(bare);
    AiMember placed = bare;
    placed.worksInCount = 3;
    EXPECT_FALSE(placed == bare);
    EXPECT_FALSE(decode<AiMember>(QJsonDocument(encode(placed)).toJson().constData()) == placed);

    struct Case {
        std::optional<QString> fullName;
        QString roleTitle;
        QString display;
        QString first;
    };
    for (const auto& c : std::vector<Case>{{u""_s, u"Researcher"_s, u"Researcher"_s, u"Researcher"_s},
                                           {u" "_s, u"R"_s, u" "_s, u" "_s},
                                           {u"  Ada  Byron King"_s, {}, u"  Ada  Byron King"_s, u"Ada"_s},
                                           {u"Ada\tByron"_s, {}, u"Ada\tByron"_s, u"Ada\tByron"_s}}) {
        SCOPED_TRACE(c.display.toStdString());
        AiMember m = bare;
        m.roleTitle = c.roleTitle;
        m.profile = Profile{.id = kA, .fullName = c.fullName};
        EXPECT_EQ(m.displayName(), c.display);
        EXPECT_EQ(m.firstName(), c.first);
    }

    const AiMember full = decode<AiMember>(R"({"profile_id":"11111111-1111-4111-8111-111111111111",
        "workspace_id":"22222222-2222-4222-8222-222222222222","model":"m","profile":{"id":"11111111-1111-4111-8111-111111111111",
        "full_name":"Ada"},"home":{"id":"22222222-2222-4222-8222-222222222222","name":"HQ"}})");
    EXPECT_EQ(full.home->name, u"HQ"_s);
    expectRoundTrip(full);
}

TEST(AiMember, SharingAndPlacements) {
    const char* shareable = R"({"profile_id":"11111111-1111-4111-8111-111111111111","role_title":"Writer","is_active":true,
        "home_workspace_id":"22222222-2222-4222-8222-222222222222","home_workspace_name":"HQ"})";
    const ShareableAiMember s = decode<ShareableAiMember>(shareable);
    EXPECT_EQ(s.displayName(), u"Writer"_s);
    expectRoundTrip(s);
    EXPECT_THROW(decode<ShareableAiMember>(R"({"profile_id":"11111111-1111-4111-8111-111111111111","is_active":true,
        "home_workspace_id":"22222222-2222-4222-8222-222222222222","home_workspace_name":"HQ"})"),
                 JsonDecodeError);
    EXPECT_THROW(decode<AiMemberPlacement>(R"({"workspace_id":"22222222-2222-4222-8222-222222222222","workspace_name":"HQ",
        "is_home":true,"works_here":true})"),
                 JsonDecodeError);
}

TEST(AiMember, DraftAndPatchBodies) {
    const AiMemberDraft draft{u"  Ada\n"_s, u" Writer "_s, u"  Keep it short \n"_s, u"gold"_s, std::nullopt, std::nullopt};
    const QJsonObject params = draft.createParameters(kA);
    EXPECT_EQ(params.value("p_name"_L1).toString(), u"Ada"_s);
    EXPECT_EQ(params.value("p_role_title"_L1).toString(), u"Writer"_s);
    EXPECT_EQ(params.value("p_instructions"_L1).toString(), u"  Keep it short \n"_s);
    EXPECT_TRUE(params.value("p_avatar_preset"_L1).isNull() && params.value("p_avatar_url"_L1).isNull());
    EXPECT_EQ(params.value("p_workspace_id"_L1).toString(), u"11111111-1111-4111-8111-111111111111"_s);

    const AiMemberPatch clearPicture{.avatarUrl = PatchField<QString>::clear()};
    ASSERT_TRUE(clearPicture.profileUpdate());
    EXPECT_EQ(keysOf(*clearPicture.profileUpdate()), QStringList{u"avatar_url"_s});
    EXPECT_TRUE(clearPicture.profileUpdate()->value("avatar_url"_L1).isNull());
    EXPECT_FALSE(clearPicture.memberUpdate());

    const AiMemberPatch retitle{.roleTitle = u"  Editor "_s};
    EXPECT_EQ(retitle.profileUpdate()->value("headline"_L1).toString(), u"Editor"_s);
    EXPECT_EQ(retitle.memberUpdate()->value("role_title"_L1).toString(), u"Editor"_s);
    EXPECT_FALSE(AiMemberPatch{}.profileUpdate() || AiMemberPatch{}.memberUpdate());
}

TEST(WorkspaceAiContext, SectionsAndUpsert) {
    const WorkspaceAiContext context{kA, u""_s, u"  "_s, u"\n"_s, u" Be kind "_s, std::nullopt, std::nullopt};
    EXPECT_EQ(context.sections(), (QList<WorkspaceAiContext::Section>{{u"Ground rules"_s, u" Be kind "_s}}));
    const WorkspaceAiContext full{kA, u"a"_s, u"b"_s, u"c"_s, u"d"_s, std::nullopt, std::nullopt};
    EXPECT_EQ(full.sections().size(), 4);
    EXPECT_EQ(full.sections()[1].label, u"How you sound"_s);
    expectRoundTrip(decode<WorkspaceAiContext>(R"({"workspace_id":"11111111-1111-4111-8111-111111111111","tone_of_voice":null})"));

    const WorkspaceAiContextUpsert upsert{.workspaceId = kA, .updatedAt = kNow};
    EXPECT_EQ(keysOf(encode(upsert)), sortedKeys({"workspace_id", "company_identity", "tone_of_voice", "product_context",
                                                  "operating_rules", "updated_at"}));
}

// ---- runs -----------------------------------------------------------------------------

TEST(AiRun, TolerantDecoding) {
    TestClock clock(kNow);
    ScopedClock useClock(clock);
    const char* ids = R"("id":"11111111-1111-4111-8111-111111111111","workspace_id":"11111111-1111-4111-8111-111111111111",
        "task_id":"11111111-1111-4111-8111-111111111111","ai_member_id":"11111111-1111-4111-8111-111111111111")";
    auto run = [&](const char* extra) { return decode<AiRun>((QByteArray("{") + ids + extra + "}").constData()); };
    for (const char* status : {"", R"(,"status":null)", R"(,"status":"paused")"}) {
        SCOPED_TRACE(status);
        EXPECT_EQ(run(status).status, AiRunStatus::queued);
    }
    EXPECT_EQ(run("").createdAt, kNow);
    EXPECT_THROW(run(R"(,"status":2)"), JsonDecodeError);

    const AiRun tolerant = run(R"(,"tool_calls":[{"tool":"a"},{"tool":"b"},{"tool":"c"},{"ok":"yes"}],
        "knowledge_used":["11111111-1111-4111-8111-111111111111","x"],"revision_of":"x","model":"m")");
    EXPECT_TRUE(tolerant.toolCalls.isEmpty());
    EXPECT_TRUE(tolerant.knowledgeUsed.isEmpty());
    EXPECT_FALSE(tolerant.revisionOf);
    EXPECT_EQ(tolerant.model, u"m"_s);

    const AiToolCall call = decode<AiToolCall>(R"({"connection_id":5})");
    EXPECT_EQ(call, (AiToolCall{u""_s, std::nullopt, u""_s, std::nullopt, true, u""_s}));
    EXPECT_FALSE(decode<AiToolCall>(R"({"connection_id":"nope"})").connectionId);

    const QJsonObject written = encode(run(""));
    EXPECT_EQ(written.value("tool_calls"_L1), QJsonValue(QJsonArray{}));
    EXPECT_EQ(written.value("knowledge_used"_L1), QJsonValue(QJsonArray{}));
    EXPECT_TRUE(written.contains("status"_L1) && written.contains("created_at"_L1));
    EXPECT_FALSE(written.contains("cost_usd"_L1) || written.contains("revision_of"_L1));
    expectRoundTrip(run(R"(,"tool_calls":[{"tool":"a","connection_id":"22222222-2222-4222-8222-222222222222"}],"cost_usd":0.25)"));
}

TEST(AiRun, HasResult) {
    const std::vector<std::tuple<AiRunStatus, std::optional<QString>, bool>> cases{
        {AiRunStatus::done, u""_s, false}, {AiRunStatus::done, std::nullopt, false},
        {AiRunStatus::failed, u"x"_s, false}, {AiRunStatus::done, u" "_s, true}};
    for (const auto& [status, output, result] : cases) {
        AiRun r;
        r.status = status;
        r.output = output;
        EXPECT_EQ(r.hasResult(), result);
    }
}
