#include "models/team_chat_room.h"
#include "models/team_message.h"
#include "models/team_room_find.h"

#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {

const QUuid kMe = uuid("11111111-1111-4111-8111-111111111111");
const QUuid kOther = uuid("22222222-2222-4222-8222-222222222222");
const QUuid kRoom = uuid("33333333-3333-4333-8333-333333333333");
const QDateTime kNoon(QDate(2026, 1, 31), QTime(12, 0), Qt::UTC);

// A message row with the keys every row carries; `extra` adds or replaces keys.
TeamMessage messageRow(const char* extra = "") {
    const QString json = uR"({"id":"44444444-4444-4444-8444-444444444444","channel_id":"33333333-3333-4333-8333-333333333333",)"_s
                         u"\"created_at\":\"2026-01-31T09:05:00.250Z\""_s + QString::fromUtf8(extra) + u'}';
    return decode<TeamMessage>(json.toUtf8().constData());
}

TeamAttachment file(const QString& name, const QString& mime = u"application/pdf"_s) {
    return {.path = u"room/me/"_s + name, .name = name, .size = 10, .mime = mime};
}

TeamMessage message(const QString& body, QList<TeamAttachment> files = {}) {
    TeamMessage m;
    m.id = kOther;
    m.channelId = kRoom;
    m.body = body;
    m.createdAt = kNoon;
    m.attachments = std::move(files);
    return m;
}

}  // namespace

TEST(TeamMessageRecords, DecodingRules) {
    runDecodeCases<TeamMessage>({
        {"nulls and missing keys take their defaults",
         R"({"id":"44444444-4444-4444-8444-444444444444","channel_id":"33333333-3333-4333-8333-333333333333",
             "created_at":"2026-01-31T09:05:00Z","body":null,"scheduled":null})",
         false,
         [](const TeamMessage& m) {
             EXPECT_EQ(m.body, QString());
             EXPECT_FALSE(m.scheduled);
             EXPECT_FALSE(m.urgent);
             EXPECT_TRUE(m.mentions.isEmpty());
             EXPECT_TRUE(m.attachments.isEmpty());
         }},
        {"no created_at", R"({"id":"44444444-4444-4444-8444-444444444444","channel_id":"33333333-3333-4333-8333-333333333333"})",
         true},
        {"null channel", R"({"id":"44444444-4444-4444-8444-444444444444","channel_id":null,"created_at":"2026-01-31T09:05:00Z"})",
         true},
        {"the light thread columns only",
         R"({"id":"44444444-4444-4444-8444-444444444444","channel_id":"33333333-3333-4333-8333-333333333333",
             "author_id":"11111111-1111-4111-8111-111111111111","created_at":"2026-01-31T09:05:00Z",
             "thread_root_id":"22222222-2222-4222-8222-222222222222","ai_status":null,"ai_question_id":null})",
         false,
         [](const TeamMessage& m) {
             EXPECT_EQ(m.threadRootId, kOther);
             EXPECT_EQ(m.authorId, kMe);
             EXPECT_TRUE(m.body.isEmpty() && m.mentions.isEmpty() && m.attachments.isEmpty());
             EXPECT_FALSE(m.scheduled || m.urgent);
             EXPECT_FALSE(m.deliverAt || m.aiStatus || m.aiQuestionId || m.aiRead || m.editedAt);
         }},
        {"an ai_read that is text", R"({"id":"44444444-4444-4444-8444-444444444444","channel_id":"33333333-3333-4333-8333-333333333333",
             "created_at":"2026-01-31T09:05:00Z","ai_read":"the room","body":"kept"})",
         false, [](const TeamMessage& m) { EXPECT_FALSE(m.aiRead); EXPECT_EQ(m.body, u"kept"_s); }},
        {"an ai_read without asker", R"({"id":"44444444-4444-4444-8444-444444444444","channel_id":"33333333-3333-4333-8333-333333333333",
             "created_at":"2026-01-31T09:05:00Z","ai_read":{"scope":"room","messages":3,"files":0}})",
         false, [](const TeamMessage& m) { EXPECT_FALSE(m.aiRead); }},
        {"a whole ai_read", R"({"id":"44444444-4444-4444-8444-444444444444","channel_id":"33333333-3333-4333-8333-333333333333",
             "created_at":"2026-01-31T09:05:00Z","ai_read":{"scope":"room","messages":3,"files":1,"asker":"Ann","since":null}})",
         false,
         [](const TeamMessage& m) {
             EXPECT_EQ(m.aiRead, (TeamAiRead{.scope = u"room"_s, .messages = 3, .files = 1, .asker = u"Ann"_s}));
         }},
        {"an attachment without mime", R"({"id":"44444444-4444-4444-8444-444444444444","channel_id":"33333333-3333-4333-8333-333333333333",
             "created_at":"2026-01-31T09:05:00Z","attachments":[{"path":"a/b/c.pdf","name":"c.pdf","size":3}]})",
         true},
        {"an unknown ai_status passes through", R"({"id":"44444444-4444-4444-8444-444444444444","channel_id":"33333333-3333-4333-8333-333333333333",
             "created_at":"2026-01-31T09:05:00Z","ai_status":"pondering"})",
         false, [](const TeamMessage& m) { EXPECT_EQ(m.aiStatus, u"pondering"_s); }},
    });
}

TEST(TeamMessageRecords, EncodingWritesNoNulls) {
    const TeamMessage bare = message(QString());
    EXPECT_EQ(keysOf(encode(bare)),
              sortedKeys({u"id"_s, u"channel_id"_s, u"body"_s, u"scheduled"_s, u"urgent"_s, u"mentions"_s, u"created_at"_s,
                          u"attachments"_s}));
    expectRoundTrip(bare);

    TeamMessage full = messageRow(R"(,"author_id":"11111111-1111-4111-8111-111111111111","deliver_at":"2026-02-01T08:00:00Z",
        "scheduled":true,"mentions":["22222222-2222-4222-8222-222222222222"],"ai_status":"thinking",
        "ai_read":{"scope":"room","messages":3,"files":1,"asker":"Ann","project":"Launch"},
        "attachments":[{"path":"a/b/c.png","name":"c.png","size":3,"mime":"image/png"}])");
    EXPECT_EQ(encode(full).value(u"author_id"_s).toString(), u"11111111-1111-4111-8111-111111111111"_s);
    expectRoundTrip(full);
    TeamMessage edited = full;
    edited.editedAt = kNoon;
    EXPECT_FALSE(edited == full) << "a message differing only in editedAt is another message";

    expectRoundTrip(TeamReaction{.id = kMe, .messageId = kOther, .userId = kMe, .emoji = u"👍"_s});
    const TeamPin pin{.id = kMe, .messageId = kOther, .createdAt = kNoon};
    EXPECT_EQ(keysOf(encode(pin)), sortedKeys({u"id"_s, u"message_id"_s, u"created_at"_s}));
    expectRoundTrip(pin);
    expectRoundTrip(TeamFileToSend{.path = u"room/me/plan.pdf"_s, .name = u"plan.pdf"_s});
}

TEST(TeamMessageRecords, PreviewWaitingAndShownAt) {
    struct PreviewCase {
        const char* name;
        TeamMessage message;
        QString preview;
    };
    const std::vector<PreviewCase> previews{
        {"text kept with its spaces", message(u" hi "_s), u" hi "_s},
        {"blank text, one file", message(u"  \n "_s, {file(u"plan.pdf"_s)}), u"\U0001F4CE plan.pdf"_s},
        {"no text, three files", message(QString(), {file(u"a"_s), file(u"b"_s), file(u"c"_s)}), u"\U0001F4CE 3 files"_s},
        {"nothing at all", message(QString()), QString()},
    };
    for (const auto& c : previews) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.message.preview(), c.preview);
    }

    TeamMessage later = message(u"later"_s);
    later.scheduled = true;
    later.deliverAt = kNoon.addSecs(60);
    EXPECT_TRUE(later.isWaiting(kNoon));
    EXPECT_FALSE(later.isWaiting(kNoon.addSecs(60))) << "due exactly now";
    EXPECT_EQ(later.shownAt(), kNoon.addSecs(60));
    TeamMessage released = later;
    released.releasedAt = kNoon.addSecs(5);
    EXPECT_FALSE(released.isWaiting(kNoon));
    EXPECT_EQ(released.shownAt(), kNoon.addSecs(5));
    TeamMessage held = later;
    held.heldFor = kOther;
    EXPECT_FALSE(held.isWaiting(kNoon));

    TeamMessage scheduledBare = message(u"x"_s);
    scheduledBare.scheduled = true;
    EXPECT_EQ(scheduledBare.shownAt(), kNoon);
    TeamMessage unscheduled = message(u"x"_s);
    unscheduled.deliverAt = kNoon.addDays(1);
    EXPECT_EQ(unscheduled.shownAt(), kNoon);
}

TEST(TeamMessageRecords, LastMessageFromAMessage) {
    // 150 letters, then ten flags (two code points each) and ten letters with a combining mark.
    QString body = QString(150, u'a');
    for (int i = 0; i < 10; ++i) body += u"\U0001F1EE\U0001F1F9"_s;
    for (int i = 0; i < 10; ++i) body += u"e\u0301"_s;
    TeamMessage m = message(body, {file(u"a.pdf"_s), file(u"b.pdf"_s)});
    m.scheduled = true;
    m.releasedAt = kNoon.addSecs(30);
    const TeamLastMessage last = TeamLastMessage::fromMessage(m);
    EXPECT_EQ(last.body, body.left(150 + 10 * 4));  // 160 characters: the flags whole, no accented letter
    EXPECT_EQ(last.files, 2);
    EXPECT_EQ(last.createdAt, kNoon.addSecs(30));
    EXPECT_EQ(TeamLastMessage::fromMessage(message(u"short"_s)).body, u"short"_s);

    const auto decoded = decode<TeamLastMessage>(R"({"channel_id":"33333333-3333-4333-8333-333333333333",
        "id":"44444444-4444-4444-8444-444444444444","files":null,"created_at":"2026-01-31T09:05:00Z"})");
    EXPECT_EQ(decoded.files, 0);
    EXPECT_EQ(decoded.body, QString());
}

TEST(TeamMessageRecords, WhatIsAPicture) {
    struct Case {
        const char* mime;
        const char* name;
        bool image;
    };
    for (const Case& c : std::vector<Case>{{"image/png", "scan", true},
                                           {"image/svg+xml", "logo.png", false},
                                           {"application/octet-stream", "Photo.JPG", true},
                                           {"application/octet-stream", "scan.tiff", false},
                                           {"application/octet-stream", "nodot", false},
                                           {"Image/png", "notes.txt", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(file(QString::fromUtf8(c.name), QString::fromUtf8(c.mime)).isImage(), c.image);
    }
}

TEST(TeamRoomRecords, DecodingRules) {
    runDecodeCases<TeamChannel>({
        {"private null", R"({"id":"33333333-3333-4333-8333-333333333333","workspace_id":"11111111-1111-4111-8111-111111111111",
             "kind":"channel","private":null})", false,
         [](const TeamChannel& c) { EXPECT_FALSE(c.isPrivate); EXPECT_FALSE(c.name); }},
        {"private true", R"({"id":"33333333-3333-4333-8333-333333333333","workspace_id":"11111111-1111-4111-8111-111111111111",
             "kind":"direct","private":true})", false, [](const TeamChannel& c) { EXPECT_TRUE(c.isPrivate); }},
        {"no kind", R"({"id":"33333333-3333-4333-8333-333333333333","workspace_id":"11111111-1111-4111-8111-111111111111"})", true},
    });
    runDecodeCases<TeamPresence>({
        {"null until", R"({"user_id":"11111111-1111-4111-8111-111111111111","state":"focus","until":null})", true},
        {"an offset", R"({"user_id":"11111111-1111-4111-8111-111111111111","state":"call","until":"2026-01-31T13:00:00+01:00"})",
         false, [](const TeamPresence& p) { EXPECT_EQ(p.until, kNoon); }},
    });
    EXPECT_THROW(decode<QList<TeamPresence>>(R"([{"user_id":"11111111-1111-4111-8111-111111111111","state":"focus",
        "until":"2026-01-31T13:00:00Z"},{"user_id":"22222222-2222-4222-8222-222222222222","state":"focus"}])"),
                 JsonDecodeError);
    runDecodeCases<TeamNewSince>({
        {"all four", R"({"rooms":1,"messages":2,"mentions":0,"held":3})", false,
         [](const TeamNewSince& n) { EXPECT_EQ(n, (TeamNewSince{1, 2, 0, 3})); }},
        {"held missing", R"({"rooms":1,"messages":2,"mentions":0})", true},
    });

    const auto call = decode<TeamCall>(R"({"id":"44444444-4444-4444-8444-444444444444","channel_id":"33333333-3333-4333-8333-333333333333",
        "caller_id":"11111111-1111-4111-8111-111111111111","callee_id":"22222222-2222-4222-8222-222222222222",
        "status":"ringing","created_at":"2026-01-31T12:00:00Z"})");
    EXPECT_FALSE(call.urgent);
    EXPECT_FALSE(encode(call).contains(u"urgent"_s));
    expectRoundTrip(call);
    expectRoundTrip(TeamChannel{.id = kRoom, .workspaceId = kMe, .kind = u"direct"_s, .directKey = u"a:b"_s, .isPrivate = true});
    expectRoundTrip(TeamChatSection{.id = kRoom, .workspaceId = kMe, .name = u"Launch"_s, .position = 2});
    expectRoundTrip(TeamChannelMember{.channelId = kRoom, .userId = kMe, .lastReadAt = kNoon, .notify = u"mentions"_s});
    expectRoundTrip(TeamPresence{.userId = kMe, .state = u"focus"_s, .until = kNoon});
    expectRoundTrip(TeamNewSince{4, 3, 2, 1});
}

TEST(TeamRoomRecords, DirectPartner) {
    const QString me = uuidLower(kMe);
    const QString other = uuidUpper(kOther);
    struct Case {
        const char* name;
        std::optional<QString> key;
        std::optional<QUuid> partner;
    };
    const std::vector<Case> cases{
        {"me first", me + u':' + other, kOther},
        {"me second", other + u':' + me, kOther},
        {"me twice", me + u':' + me, std::nullopt},
        {"nothing readable", u"abc:def"_s, std::nullopt},
        {"a doubled colon", me + u"::"_s + other, kOther},
        {"no key", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TeamChannel room{.id = kRoom, .workspaceId = kMe, .kind = u"direct"_s, .directKey = c.key};
        EXPECT_EQ(room.directPartner(kMe), c.partner);
    }
}

TEST(TeamRoomRecords, LiveCalls) {
    TeamCall call{.id = kRoom, .channelId = kRoom, .callerId = kMe, .calleeId = kOther, .status = u"accepted"_s,
                  .meetUrl = QString(), .createdAt = kNoon.addSecs(-4000), .answeredAt = kNoon};
    struct Case {
        const char* name;
        std::function<void(TeamCall&)> change;
        qint64 secondsLater;
        bool live;
    };
    const std::vector<Case> cases{
        {"an empty link counts", [](TeamCall&) {}, 1799, true},
        {"exactly half an hour", [](TeamCall&) {}, 1800, false},
        {"answered in the future", [](TeamCall&) {}, -60, true},
        {"no link", [](TeamCall& c) { c.meetUrl.reset(); }, 10, false},
        {"ended", [](TeamCall& c) { c.endedAt = kNoon; }, 10, false},
        {"other letter case", [](TeamCall& c) { c.status = u"Accepted"_s; }, 10, false},
        {"placed long ago, no answer", [](TeamCall& c) { c.answeredAt.reset(); }, 10, false},
        {"placed just now, no answer", [](TeamCall& c) { c.answeredAt.reset(); c.createdAt = kNoon; }, 10, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TeamCall variant = call;
        c.change(variant);
        EXPECT_EQ(variant.isLive(kNoon.addSecs(c.secondsLater)), c.live);
    }
}

TEST(TeamRoomRecords, CatchUp) {
    const auto empty = decode<TeamCatchUp>("{}");
    EXPECT_EQ(empty, TeamCatchUp{});
    const auto fromUnreadable = decode<TeamCatchUp>(R"({"from":"yesterday","to":"2026-01-31T12:00:00Z","total":5,"capped":true,
        "rooms":[{"id":"33333333-3333-4333-8333-333333333333","name":"general","count":5}],
        "for_you":[{"text":"Ann asked you","messageId":"44444444-4444-4444-8444-444444444444",
                    "channelId":"33333333-3333-4333-8333-333333333333"}]})");
    EXPECT_FALSE(fromUnreadable.from);
    EXPECT_EQ(fromUnreadable.to, kNoon);
    EXPECT_EQ(fromUnreadable.total, 5);
    ASSERT_EQ(fromUnreadable.forYou.size(), 1);
    EXPECT_EQ(fromUnreadable.forYou.first().id(), u"44444444-4444-4444-8444-444444444444|Ann asked you"_s);
    EXPECT_THROW(decode<TeamCatchUp>(R"({"work":[{"text":"x","message_id":"44444444-4444-4444-8444-444444444444",
        "channel_id":"33333333-3333-4333-8333-333333333333"}]})"), JsonDecodeError)
        << "lines use camelCase keys";

    TeamCatchUp::Line a{.text = u"one"_s, .messageId = kMe, .channelId = kRoom};
    TeamCatchUp::Line b = a;
    b.text = u"two"_s;
    EXPECT_NE(a.id(), b.id());
}

TEST(TeamRoomRecords, RoomFind) {
    const auto empty = decode<TeamRoomFind>("{}");
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(decode<TeamRoomFind>(R"({"answer":" \n ","found":[]})").isEmpty());
    const auto one = decode<TeamRoomFind>(R"({"answer":" \n ","found":[{"message_id":"44444444-4444-4444-8444-444444444444",
        "channel_id":"33333333-3333-4333-8333-333333333333","thread_root_id":null}]})");
    EXPECT_FALSE(one.isEmpty());
    EXPECT_FALSE(one.found.first().threadRootId);
    const auto badElement = decode<TeamRoomFind>(R"({"answer":"Here","found":[{"message_id":"44444444-4444-4444-8444-444444444444",
        "channel_id":"33333333-3333-4333-8333-333333333333"},{"message_id":"44444444-4444-4444-8444-444444444444"}]})");
    EXPECT_EQ(badElement.answer, u"Here"_s);
    EXPECT_TRUE(badElement.found.isEmpty());
    const auto numberAnswer = decode<TeamRoomFind>(R"({"answer":42,"found":[{"message_id":"44444444-4444-4444-8444-444444444444",
        "channel_id":"33333333-3333-4333-8333-333333333333","thread_root_id":"22222222-2222-4222-8222-222222222222"}]})");
    EXPECT_EQ(numberAnswer.answer, QString());
    EXPECT_EQ(numberAnswer.found.first().threadRootId, kOther);
    EXPECT_THROW(decodeJsonBytes<TeamRoomFind>("[]"), JsonDecodeError);
}
