#include "models/task_attachment.h"
#include "models/task_comment.h"
#include "models/task_dependency.h"

#include <QTimeZone>

#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {
const QUuid kA = uuid("bbbbbbbb-0000-4000-8000-000000000001");
const QUuid kB = uuid("bbbbbbbb-0000-4000-8000-000000000002");
QDateTime utc(int y, int mo, int d, int h = 0) { return QDateTime(QDate(y, mo, d), QTime(h, 0), QTimeZone::utc()); }
}  // namespace

TEST(TaskDependency, DecodingAndEncoding) {
    runDecodeCases<TaskDependency>({
        {"waited-on embed only", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002",
            "blocked_by_task_id":"bbbbbbbb-0000-4000-8000-000000000003","dependent":null,
            "blocked_by":{"id":"bbbbbbbb-0000-4000-8000-000000000003","title":"Prep","status":"in_progress"}})", false,
         [](const TaskDependency& d) {
             ASSERT_TRUE(d.blockedByTask);
             EXPECT_EQ(d.blockedByTask->status, TaskStatus::inProgress);
             EXPECT_FALSE(d.dependentTask);
         }},
        {"both embeds, unknown status", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002",
            "blocked_by_task_id":"bbbbbbbb-0000-4000-8000-000000000003",
            "blocked_by":{"id":"bbbbbbbb-0000-4000-8000-000000000003","title":"Prep","status":"blocked"},
            "dependent":{"id":"bbbbbbbb-0000-4000-8000-000000000002","title":"Ship","status":"done"}})", false,
         [](const TaskDependency& d) {
             EXPECT_EQ(d.blockedByTask->status, TaskStatus::todo);
             const QJsonObject json = encode(d);
             EXPECT_EQ(json.value("blocked_by"_L1).toObject().value("status"_L1), QJsonValue(u"todo"_s));
             EXPECT_EQ(json.value("dependent"_L1).toObject().value("title"_L1), QJsonValue(u"Ship"_s));
         }},
        {"embed without status", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002",
            "blocked_by_task_id":"bbbbbbbb-0000-4000-8000-000000000003","blocked_by":{"id":"bbbbbbbb-0000-4000-8000-000000000003","title":"Prep"}})", true},
        {"embed with null status", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002",
            "blocked_by_task_id":"bbbbbbbb-0000-4000-8000-000000000003",
            "blocked_by":{"id":"bbbbbbbb-0000-4000-8000-000000000003","title":"Prep","status":null}})", true},
        {"missing link", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002"})", true},
    });
    TaskDependency bare{kA, kA, kB};
    EXPECT_EQ(keysOf(encode(bare)), sortedKeys({u"id"_s, u"task_id"_s, u"blocked_by_task_id"_s}));
    TaskDependency embedded = bare;
    embedded.blockedByTask = DependencyTask{kB, u"Prep"_s, TaskStatus::review};
    EXPECT_FALSE(embedded == bare);
    embedded.createdBy = kA;
    embedded.createdAt = utc(2025, 1, 1);
    expectRoundTrip(embedded);
}

TEST(TaskAttachment, DecodingAndEncoding) {
    runDecodeCases<TaskAttachment>({
        {"minimal", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002","file_name":"a.pdf","file_url":"u"})", false,
         [](const TaskAttachment& a) {
             EXPECT_EQ(a.fileType, AttachmentType::file);
             EXPECT_FALSE(a.fileSize || a.mimeType || a.uploadedBy || a.createdAt);
             EXPECT_EQ(keysOf(encode(a)), sortedKeys({u"id"_s, u"task_id"_s, u"file_name"_s, u"file_url"_s, u"file_type"_s}));
             EXPECT_EQ(encode(a).value("file_type"_L1), QJsonValue(u"file"_s));
         }},
        {"video embed", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002","file_name":"a","file_url":"u",
            "file_type":"video_embed","file_size":5000000000})", false,
         [](const TaskAttachment& a) {
             EXPECT_EQ(a.fileType, AttachmentType::videoEmbed);
             EXPECT_EQ(a.fileSize, 5000000000LL);
         }},
        {"capitals fall back", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002","file_name":"a","file_url":"u",
            "file_type":"VIDEO_EMBED"})", false, [](const TaskAttachment& a) { EXPECT_EQ(a.fileType, AttachmentType::file); }},
        {"empty type falls back", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002","file_name":"a","file_url":"u",
            "file_type":""})", false, [](const TaskAttachment& a) { EXPECT_EQ(a.fileType, AttachmentType::file); }},
        {"null type", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002","file_name":"a","file_url":"u",
            "file_type":null})", false, [](const TaskAttachment& a) { EXPECT_EQ(a.fileType, AttachmentType::file); }},
        {"number type", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002","file_name":"a","file_url":"u",
            "file_type":3})", true},
        {"text size", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002","file_name":"a","file_url":"u",
            "file_size":"12"})", true},
        {"no url", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002","file_name":"a"})", true},
    });
    expectRoundTrip(TaskAttachment{kA, kB, u"a.pdf"_s, u"u"_s, 12, AttachmentType::link, u"application/pdf"_s, kA, utc(2025, 1, 1)});
}

TEST(TaskAttachment, StoragePath) {
    const QUuid owner = uuid("8F3C2A1E-0000-4000-8000-00000000ABCD");
    // 1741600000123.9 ms: the fraction is cut, never rounded up.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1741600000123, QTimeZone::utc());
    EXPECT_EQ(attachmentStoragePath(owner, u"Q3 report (final).pdf"_s, at),
              u"8f3c2a1e-0000-4000-8000-00000000abcd/1741600000123-Q3_report__final_.pdf"_s);

    struct Case {
        QString name;
        QString safe;
    };
    const std::vector<Case> cases{
        {u"Ünïcödé-ñame_1.2.txt"_s, u"Ünïcödé-ñame_1.2.txt"_s},
        {u"e\u0301te\u0301.md"_s, u"e\u0301te\u0301.md"_s},  // combining accents stay with their letter
        {u"日本語٣.doc"_s, u"日本語٣.doc"_s},
        {u"a/b:c"_s, u"a_b_c"_s},
        {u"%#?+"_s, u"____"_s},
        {u"\U0001F1EB\U0001F1F7 trip.jpg"_s, u"__trip.jpg"_s},  // a flag is one character
        {u"\U0001F469\u200D\U0001F4BB.png"_s, u"_.png"_s},
        // ".", "-" and "_" carrying a combining mark are not themselves any more.
        {u"a.\u0301b-\u0308c_\u20DD.txt"_s, u"a_b_c_.txt"_s},
        {u".\u0301"_s, u"_"_s},
        {u""_s, u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(storageSafeFileName(c.name), c.safe);
    }
    EXPECT_TRUE(attachmentStoragePath(owner, QString(), at).endsWith(u"1741600000123-"_s));
}

TEST(TaskAttachment, MimeTypes) {
    EXPECT_EQ(mimeTypeForFileName(u"report.pdf"_s), u"application/pdf"_s);
    EXPECT_EQ(mimeTypeForFileName(u"Photo.PNG"_s), u"image/png"_s);
    EXPECT_EQ(mimeTypeForFileName(u"README"_s), std::nullopt);
    EXPECT_EQ(mimeTypeForFileName(u"data.zzqqxx"_s), std::nullopt);
}

TEST(TaskComment, CommentsAndQueuedReplies) {
    runDecodeCases<TaskComment>({
        {"no author", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002",
            "author_id":"bbbbbbbb-0000-4000-8000-000000000003","body":"hi","created_at":"2025-01-01T10:00:00Z"})", false,
         [](const TaskComment& c) {
             EXPECT_FALSE(c.author);
             EXPECT_EQ(keysOf(encode(c)), sortedKeys({u"id"_s, u"task_id"_s, u"author_id"_s, u"body"_s, u"created_at"_s}));
         }},
        {"author without id", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002",
            "author_id":"bbbbbbbb-0000-4000-8000-000000000003","body":"hi","author":{"email":"x"}})", true},
        {"no body", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002",
            "author_id":"bbbbbbbb-0000-4000-8000-000000000003"})", true},
    });
    expectRoundTrip(TaskComment{kA, kB, kA, u"hi"_s, utc(2025, 1, 1), utc(2025, 1, 2), Profile{.id = kA}});

    runDecodeCases<QueuedAiReply>({
        {"complete", R"({"run_id":"bbbbbbbb-0000-4000-8000-000000000001","member_id":"bbbbbbbb-0000-4000-8000-000000000002","member_name":"Ada"})", false},
        {"no name", R"({"run_id":"bbbbbbbb-0000-4000-8000-000000000001","member_id":"bbbbbbbb-0000-4000-8000-000000000002"})", true},
    });
    const QueuedAiReply r{kA, kB, u"Ada"_s};
    expectRoundTrip(r);
    EXPECT_FALSE((QueuedAiReply{kA, kB, u"Bob"_s} == r));
}

TEST(TaskCallContext, LenientDecoding) {
    runDecodeCases<TaskCallContext>({
        {"only recording", R"({"recording_id":"bbbbbbbb-0000-4000-8000-000000000001"})", false,
         [](const TaskCallContext& c) {
             EXPECT_FALSE(c.title || c.startedAt || c.at);
             EXPECT_TRUE(c.participants.isEmpty());
             EXPECT_TRUE(c.lines.isEmpty());
             EXPECT_EQ(c.displayTitle(), u"Untitled call"_s);
         }},
        {"blank title", R"({"recording_id":"bbbbbbbb-0000-4000-8000-000000000001","title":"  \n "})", false,
         [](const TaskCallContext& c) { EXPECT_EQ(c.displayTitle(), u"Untitled call"_s); }},
        {"padded title", R"({"recording_id":"bbbbbbbb-0000-4000-8000-000000000001","title":"  Standup \n"})", false,
         [](const TaskCallContext& c) { EXPECT_EQ(c.displayTitle(), u"Standup"_s); }},
        {"mixed participants", R"({"recording_id":"bbbbbbbb-0000-4000-8000-000000000001","participants":["Ann",3,null,"Bo",{"x":1}]})", false,
         [](const TaskCallContext& c) { EXPECT_EQ(c.participants, (QList<QString>{u"Ann"_s, u"Bo"_s})); }},
        {"participants object", R"({"recording_id":"bbbbbbbb-0000-4000-8000-000000000001","participants":{"a":"b"}})", false,
         [](const TaskCallContext& c) { EXPECT_TRUE(c.participants.isEmpty()); }},
        {"one bad line drops all", R"({"recording_id":"bbbbbbbb-0000-4000-8000-000000000001",
            "lines":[{"text":"a","ts":1},{"speaker":"B","text":"b","ts":2.5},{"text":"c"}]})", false,
         [](const TaskCallContext& c) { EXPECT_TRUE(c.lines.isEmpty()); }},
        {"good lines", R"({"recording_id":"bbbbbbbb-0000-4000-8000-000000000001","at":12.5,
            "lines":[{"text":"a","ts":1},{"speaker":"B","text":"b","ts":2.5}]})", false,
         [](const TaskCallContext& c) {
             ASSERT_EQ(c.lines.size(), 2);
             EXPECT_EQ(c.lines[0].ts, 1.0);
             EXPECT_EQ(c.lines[1].speaker, u"B"_s);
             EXPECT_EQ(c.at, 12.5);
         }},
        {"unreadable start", R"({"recording_id":"bbbbbbbb-0000-4000-8000-000000000001","started_at":"yesterday"})", false,
         [](const TaskCallContext& c) { EXPECT_FALSE(c.startedAt); }},
        {"text moment", R"({"recording_id":"bbbbbbbb-0000-4000-8000-000000000001","at":"12"})", true},
        {"number title", R"({"recording_id":"bbbbbbbb-0000-4000-8000-000000000001","title":5})", true},
        {"no recording", R"({"title":"x"})", true},
    });

    TaskCallContext context{.recordingId = kA, .at = 42.0};
    EXPECT_EQ(RecordingMoment::forTask(kA, context).seconds, 42.0);
    context.at.reset();
    EXPECT_FALSE(RecordingMoment::forTask(kA, context).seconds);
    EXPECT_FALSE(RecordingMoment::forTask(kA, std::nullopt).seconds);
}

TEST(TaskEmailContext, DecodingAndEncoding) {
    runDecodeCases<TaskEmailContext>({
        {"minimal", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002"})", false,
         [](const TaskEmailContext& e) {
             EXPECT_EQ(e.source, u"gmail"_s);
             EXPECT_TRUE(e.participants.isEmpty());
             EXPECT_EQ(e.messageCount, 0);
             EXPECT_FALSE(e.truncated);
             EXPECT_EQ(keysOf(encode(e)), sortedKeys({u"id"_s, u"task_id"_s, u"source"_s, u"participants"_s, u"message_count"_s, u"truncated"_s}));
         }},
        {"non-text participant", R"({"id":"bbbbbbbb-0000-4000-8000-000000000001","task_id":"bbbbbbbb-0000-4000-8000-000000000002","participants":["a",1]})", true},
    });
    expectRoundTrip(TaskEmailContext{kA, kB, u"outlook"_s, u"Re: plan"_s, u"https://mail"_s, {u"a@b.c"_s}, 3,
                                     JSONValue::array({JSONValue::string(u"m"_s)}), true, utc(2025, 1, 1)});
}

TEST(TaskCallContext, ClockText) {
    const std::vector<std::pair<double, const char*>> cases{{0, "0:00"},         {59.4, "0:59"},       {59.5, "1:00"},
                                                            {754, "12:34"},      {3599.4, "59:59"},    {3599.5, "1:00:00"},
                                                            {3725, "1:02:05"},   {-3, "0:00"},         {-0.4, "0:00"},
                                                            {std::nan(""), "0:00"}, {INFINITY, "0:00"}};
    for (const auto& [seconds, text] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(callClockText(seconds), QLatin1StringView(text));
    }
}
