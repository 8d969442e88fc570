#include "models/meeting_extracted_task.h"
#include "models/meeting_recording.h"

#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {
MeetingRecording recording(const char* extra = "") {
    const QByteArray json = QByteArray(R"({"id":"11111111-1111-4111-8111-111111111111",
        "workspace_id":"22222222-2222-4222-8222-222222222222","title":"Standup","platform":"zoom","status":"ready")") + extra + "}";
    return decode<MeetingRecording>(json.constData());
}
MeetingRecording withTranscript(const char* transcript) {
    MeetingRecording r = recording();
    r.transcript = decodeJson<JSONValue>(jsonValue(transcript));
    return r;
}
}  // namespace

TEST(MeetingRecording, Decoding) {
    runDecodeCases<MeetingRecording>({
        {"unknown enums", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
            "title":"T","platform":"webex","status":"queued"})",
         false,
         [](const MeetingRecording& r) {
             EXPECT_EQ(r.platform, MeetingPlatform::googleMeet);
             EXPECT_EQ(r.status, MeetingStatus::scheduled);
             EXPECT_FALSE(r.shared);
             EXPECT_EQ(encode(r).value("platform"_L1).toString(), u"google_meet"_s);
             EXPECT_EQ(keysOf(encode(r)).size(), 5);
         }},
        {"everything", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
            "title":"T","platform":"teams","status":"failed","participants":["A","B"],"transcript":[{"text":"hi"}],
            "transcript_line_count":1,"has_speech":true,"shared":false,"pending_task_count":2,"error":"recall:x",
            "started_at":"2025-03-01T09:00:00Z"})",
         false, [](const MeetingRecording& r) { expectRoundTrip(r); }},
        {"no platform", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
            "title":"T","status":"ready"})",
         true},
        {"count as text", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
            "title":"T","platform":"zoom","status":"ready","pending_task_count":"2"})",
         true},
        {"boolean as number", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
            "title":"T","platform":"zoom","status":"ready","shared":1})",
         true},
    });
}

TEST(MeetingRecording, TranscriptLines) {
    struct Case {
        const char* name;
        const char* transcript;
        QList<TranscriptLine> lines;
    };
    const std::vector<Case> cases{
        {"object", R"({"text":"hi"})", {}},
        {"string", R"("hi")", {}},
        {"null", "null", {}},
        {"skipped element keeps position", R"([3,{"text":"hello"}])", {{1, std::nullopt, u"hello"_s, std::nullopt}}},
        {"speaker wins over participant", R"([{"speaker":"Ann","participant":{"name":"Bo"},"text":"x"}])",
         {{0, u"Ann"_s, u"x"_s, std::nullopt}}},
        {"null speaker falls through", R"([{"speaker":null,"participant":{"name":"Bo"},"text":"x"}])", {{0, u"Bo"_s, u"x"_s, std::nullopt}}},
        {"no speaker", R"([{"text":"x","ts":4}])", {{0, std::nullopt, u"x"_s, 4.0}}},
        {"words", R"([{"participant":{"name":"Bo"},"words":[{"text":"good","start_timestamp":{"relative":12.5}},{"text":"morning"}]}])",
         {{0, u"Bo"_s, u"good morning"_s, 12.5}}},
        {"empty text beats words", R"([{"text":"","words":[{"text":"a"}]}])", {}},
        {"numeric text uses words", R"([{"text":5,"words":[{"text":"a"},{"x":1},{"text":"b"}]}])", {{0, std::nullopt, u"a b"_s, std::nullopt}}},
        {"only first word gives moment", R"([{"words":[{"text":"a"},{"text":"b","start_timestamp":{"relative":3}}]}])",
         {{0, std::nullopt, u"a b"_s, std::nullopt}}},
        {"ts wins", R"([{"ts":1,"words":[{"text":"a","start_timestamp":{"relative":3}}]}])", {{0, std::nullopt, u"a"_s, 1.0}}},
        {"empty words with text", R"([{"words":[],"text":"a"}])", {{0, std::nullopt, u"a"_s, std::nullopt}}},
        {"only empty words", R"([{"words":[]},{}])", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withTranscript(c.transcript).transcriptLines(), c.lines);
    }
    EXPECT_TRUE(recording().transcriptLines().isEmpty());
}

TEST(MeetingRecording, LineAtMoment) {
    const MeetingRecording r = withTranscript(R"([{"text":"a","ts":0},{"text":"untimed"},{"text":"b","ts":10},{"text":"c","ts":20}])");
    const std::vector<std::pair<double, QString>> cases{{15, u"b"_s}, {20, u"c"_s}, {-1, u"a"_s}, {std::nan(""), u"a"_s}};
    for (const auto& [t, text] : cases) {
        SCOPED_TRACE(t);
        ASSERT_TRUE(r.lineAt(t));
        EXPECT_EQ(r.lineAt(t)->text, text);
    }
    EXPECT_FALSE(withTranscript(R"([{"text":"a"}])").lineAt(5));
    // Out of time order: the last line in list order at or before the moment.
    EXPECT_EQ(withTranscript(R"([{"text":"late","ts":30},{"text":"early","ts":5}])").lineAt(40)->text, u"early"_s);
}

TEST(MeetingRecording, Silence) {
    struct Case {
        const char* name;
        const char* extra;
        bool silent;
    };
    const std::vector<Case> cases{
        {"processing without speech", R"(,"status":"processing","has_speech":false)", false},
        {"speech despite empty transcript", R"(,"has_speech":true,"transcript":[])", false},
        {"zero lines", R"(,"transcript_line_count":0)", true},
        {"empty transcript", R"(,"transcript":[])", true},
        {"nothing known", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray json = QByteArray(R"({"id":"11111111-1111-4111-8111-111111111111",
            "workspace_id":"22222222-2222-4222-8222-222222222222","title":"T","platform":"zoom")") +
                                (QByteArray(c.extra).contains("status") ? "" : R"(,"status":"ready")") + c.extra + "}";
        EXPECT_EQ(decode<MeetingRecording>(json.constData()).isSilent(), c.silent);
    }
}

TEST(MeetingRecording, NotetakerFailure) {
    struct Case {
        QString error;
        MeetingStatus status;
        std::optional<QString> title;
        QString code;
    };
    const std::vector<Case> cases{
        {u"recall:timeout_exceeded_waiting_room"_s, MeetingStatus::failed, u"Not let in"_s, u"timeout_exceeded_waiting_room"_s},
        {u"recall:timeout_exceeded_waiting_room"_s, MeetingStatus::ready, std::nullopt, {}},
        {u"Recall:timeout_exceeded_waiting_room"_s, MeetingStatus::failed, std::nullopt, {}},
        {u"recall:timeout_exceeded_waiting_rooms"_s, MeetingStatus::failed, u"Could not join"_s, u"timeout_exceeded_waiting_rooms"_s},
        {u"recall:timeout_exceeded_noone_joined"_s, MeetingStatus::failed, u"Nobody came"_s, u"timeout_exceeded_noone_joined"_s},
        {u"recall:bot_kicked_from_waiting_room"_s, MeetingStatus::failed, u"Turned away"_s, u"bot_kicked_from_waiting_room"_s},
        {u"recall:blocked_link_expired"_s, MeetingStatus::failed, u"Blocked by the host"_s, u"blocked_link_expired"_s},
        {u"recall:meeting_not_found"_s, MeetingStatus::failed, u"Link not working"_s, u"meeting_not_found"_s},
        {u"recall:"_s, MeetingStatus::failed, u"Could not join"_s, u""_s},
        {u"recall:BLOCKED"_s, MeetingStatus::failed, u"Could not join"_s, u"BLOCKED"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        MeetingRecording r = recording();
        r.status = c.status;
        r.error = c.error;
        const auto failure = r.notetakerFailure();
        ASSERT_EQ(failure.has_value(), c.title.has_value());
        if (!failure) continue;
        EXPECT_EQ(failure->title, *c.title);
        EXPECT_EQ(failure->code, c.code);
    }
    MeetingRecording r = recording();
    r.status = MeetingStatus::failed;
    r.error = u"recall:timeout_exceeded_waiting_room"_s;
    EXPECT_EQ(r.notetakerFailure()->detail,
              u"The notetaker waited to be let into the call and nobody admitted it. When someone outside your team hosts the call, "
              "they are the one who has to let it in."_s);
}

TEST(MeetingExtractedTask, Decoding) {
    const char* base = R"("id":"11111111-1111-4111-8111-111111111111","recording_id":"22222222-2222-4222-8222-222222222222","title":"Do")";
    auto row = [&](const char* extra) { return QByteArray("{") + base + extra + "}"; };
    struct Case {
        const char* name;
        const char* extra;
        bool fails;
        std::function<void(const MeetingExtractedTask&)> check;
    };
    const std::vector<Case> cases{
        {"defaults", "", false,
         [](const MeetingExtractedTask& t) {
             EXPECT_EQ(t.priority, TaskPriority::medium);
             EXPECT_EQ(t.status, ExtractedTaskStatus::pending);
             EXPECT_EQ(keysOf(encode(t)), sortedKeys({"id", "recording_id", "title", "priority", "status"}));
         }},
        {"nulls and unknowns", R"(,"priority":"asap","status":"maybe")", false,
         [](const MeetingExtractedTask& t) {
             EXPECT_EQ(encode(t).value("priority"_L1).toString(), u"medium"_s);
             EXPECT_EQ(encode(t).value("status"_L1).toString(), u"pending"_s);
         }},
        {"confidence number", R"(,"confidence":0.75)", false, [](const MeetingExtractedTask& t) { EXPECT_EQ(t.confidence, 0.75); }},
        {"confidence text", R"(,"confidence":"0.75")", false, [](const MeetingExtractedTask& t) { EXPECT_EQ(t.confidence, 0.75); }},
        {"confidence exponent", R"(,"confidence":"75e-2")", false, [](const MeetingExtractedTask& t) { EXPECT_EQ(t.confidence, 0.75); }},
        {"confidence word", R"(,"confidence":"high")", false, [](const MeetingExtractedTask& t) { EXPECT_FALSE(t.confidence); }},
        {"confidence spaced", R"(,"confidence":" 0.75")", false, [](const MeetingExtractedTask& t) { EXPECT_FALSE(t.confidence); }},
        {"confidence line break after", R"(,"confidence":"0.75\n")", false, [](const MeetingExtractedTask& t) { EXPECT_FALSE(t.confidence); }},
        {"confidence not a number", R"(,"confidence":"nan")", false, [](const MeetingExtractedTask& t) { EXPECT_FALSE(t.confidence); }},
        {"confidence infinite", R"(,"confidence":"-inf")", false, [](const MeetingExtractedTask& t) { EXPECT_FALSE(t.confidence); }},
        {"confidence hexadecimal", R"(,"confidence":"0x1")", false, [](const MeetingExtractedTask& t) { EXPECT_FALSE(t.confidence); }},
        {"confidence signed fraction", R"(,"confidence":"+.5")", false, [](const MeetingExtractedTask& t) { EXPECT_EQ(t.confidence, 0.5); }},
        {"confidence null", R"(,"confidence":null)", false, [](const MeetingExtractedTask& t) { EXPECT_FALSE(t.confidence); }},
        {"confidence boolean", R"(,"confidence":true)", true, nullptr},
        {"ts as text", R"(,"transcript_ts":"12")", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fails) EXPECT_THROW(decode<MeetingExtractedTask>(row(c.extra).constData()), JsonDecodeError);
        else c.check(decode<MeetingExtractedTask>(row(c.extra).constData()));
    }
    MeetingExtractedTask full = decode<MeetingExtractedTask>(row(R"(,"confidence":"0.5","transcript_ts":61.2,"description":"d")").constData());
    expectRoundTrip(full);
}

TEST(MeetingExtractedTask, MomentLabel) {
    const std::vector<std::pair<std::optional<double>, std::optional<QString>>> cases{
        {0.0, u"0:00"_s},        {59.5, u"1:00"_s},        {65.0, u"1:05"_s}, {3725.0, u"62:05"_s},
        {-1.0, std::nullopt},    {std::nullopt, std::nullopt}, {std::nan(""), std::nullopt}, {1e30, std::nullopt},
    };
    for (const auto& [ts, label] : cases) {
        SCOPED_TRACE(ts.value_or(-999));
        MeetingExtractedTask t;
        t.transcriptTs = ts;
        EXPECT_EQ(t.momentLabel(), label);
    }
}

TEST(PendingMeetingCall, ForgivingDecoding) {
    const char* task = R"({"id":"11111111-1111-4111-8111-111111111111","recording_id":"22222222-2222-4222-8222-222222222222","title":"x"})";
    struct Case {
        const char* name;
        QByteArray json;
        bool fails;
        std::function<void(const PendingMeetingCall&)> check;
    };
    const std::vector<Case> cases{
        {"only id", R"({"recording_id":"11111111-1111-4111-8111-111111111111"})", false,
         [](const PendingMeetingCall& c) {
             EXPECT_EQ(c.title, u"Call"_s);
             EXPECT_FALSE(c.platform || c.startedAt || c.workspaceId || c.workspaceName);
             EXPECT_TRUE(c.projects.isEmpty() && c.tasks.isEmpty());
         }},
        {"bad values", R"({"recording_id":"11111111-1111-4111-8111-111111111111","recording_title":4,"recording_started_at":"later",
            "recording_platform":"webex","workspace_id":"nope"})",
         false,
         [](const PendingMeetingCall& c) {
             EXPECT_EQ(c.title, u"Call"_s);
             EXPECT_FALSE(c.startedAt || c.workspaceId);
             EXPECT_EQ(c.platform, MeetingPlatform::googleMeet);
         }},
        {"one bad task empties the list",
         QByteArray(R"({"recording_id":"11111111-1111-4111-8111-111111111111","tasks":[)") + task + "," + task +
             R"(,{"id":"11111111-1111-4111-8111-111111111111","recording_id":"22222222-2222-4222-8222-222222222222"}]})",
         false, [](const PendingMeetingCall& c) { EXPECT_TRUE(c.tasks.isEmpty()); }},
        {"good tasks", QByteArray(R"({"recording_id":"11111111-1111-4111-8111-111111111111","tasks":[)") + task + "]}", false,
         [](const PendingMeetingCall& c) { EXPECT_EQ(c.tasks.size(), 1); }},
        {"project without name", R"({"recording_id":"11111111-1111-4111-8111-111111111111","projects":[
            {"id":"11111111-1111-4111-8111-111111111111"}]})",
         false, [](const PendingMeetingCall& c) { EXPECT_TRUE(c.projects.isEmpty()); }},
        {"no recording id", R"({"recording_title":"x"})", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fails) EXPECT_THROW(decodeJson<PendingMeetingCall>(jsonValue(c.json.constData())), JsonDecodeError);
        else c.check(decodeJson<PendingMeetingCall>(jsonValue(c.json.constData())));
    }
}

TEST(RecordingProjectOption, RequiredFieldsAndRoundTrip) {
    EXPECT_THROW(decode<RecordingProjectOption>(R"({"id":"11111111-1111-4111-8111-111111111111","name":"P",
        "workspace_id":"22222222-2222-4222-8222-222222222222"})"),
                 JsonDecodeError);
    expectRoundTrip(decode<RecordingProjectOption>(R"({"id":"11111111-1111-4111-8111-111111111111","name":"P",
        "workspace_id":"22222222-2222-4222-8222-222222222222","attached":false})"));
    expectRoundTrip(decode<LooseCallTask>(R"({"id":"11111111-1111-4111-8111-111111111111","title":"x"})"));
}
