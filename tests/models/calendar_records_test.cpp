#include "models/calendar_block.h"
#include "models/calendar_event.h"
#include "models/calendar_item.h"
#include "models/connected_calendar_event.h"
#include "models/connection_health.h"
#include "models/task_item.h"

#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {
const QUuid kA = uuid("11111111-1111-4111-8111-111111111111");
const QUuid kB = uuid("22222222-2222-4222-8222-222222222222");
QDateTime at(const char* iso) { return QDateTime::fromString(QLatin1StringView(iso), Qt::ISODateWithMs); }
}  // namespace

// ---- blocks ---------------------------------------------------------------------------

TEST(CalendarBlock, Decoding) {
    const char* base = R"("id":"11111111-1111-4111-8111-111111111111","task_id":"22222222-2222-4222-8222-222222222222",
        "user_id":"11111111-1111-4111-8111-111111111111","start_time":"2025-03-01T09:00:00Z","end_time":"2025-03-01T10:00:00Z")";
    auto row = [&](const char* extra) { return QByteArray("{") + base + extra + "}"; };
    struct Case {
        const char* name;
        QByteArray json;
        bool fails;
        std::function<void(const CalendarBlock&)> check;
    };
    const std::vector<Case> cases{
        {"no tasks key", row(R"(,"source":"planned")"), false, [](const CalendarBlock& b) { EXPECT_FALSE(b.task); }},
        {"tasks null", row(R"(,"source":"focus","tasks":null)"), false,
         [](const CalendarBlock& b) {
             EXPECT_FALSE(b.task);
             EXPECT_EQ(b.source, CalendarBlockSource::focus);
             EXPECT_FALSE(encode(b).contains("tasks"_L1));
         }},
        {"unknown source", row(R"(,"source":"manual")"), false,
         [](const CalendarBlock& b) {
             EXPECT_EQ(b.source, CalendarBlockSource::unknown);
             EXPECT_EQ(encode(b).value("source"_L1).toString(), u"unknown"_s);
         }},
        {"task with project", row(R"(,"source":"planned","tasks":{"title":"Ship","priority":"urgent","status":"weird",
            "projects":{"id":"22222222-2222-4222-8222-222222222222","workspace_id":"11111111-1111-4111-8111-111111111111",
            "name":"Road","color":"#fff","is_inbox":false}})"),
         false,
         [](const CalendarBlock& b) {
             ASSERT_TRUE(b.task && b.task->project);
             EXPECT_EQ(b.task->priority, TaskPriority::medium);
             EXPECT_EQ(b.task->status, TaskStatus::todo);
             EXPECT_EQ(b.task->project->color, u"#fff"_s);
             expectRoundTrip(b);
             EXPECT_TRUE(encode(b).value("tasks"_L1).toObject().contains("projects"_L1));
         }},
        {"a block for no task", QByteArray(R"({"id":"11111111-1111-4111-8111-111111111111","task_id":null,
            "user_id":"11111111-1111-4111-8111-111111111111","start_time":"2025-03-01T09:00:00Z","end_time":"2025-03-01T10:00:00Z",
            "source":"focus"})"),
         false,
         [](const CalendarBlock& b) {
             EXPECT_TRUE(b.taskId.isNull());
             EXPECT_TRUE(encode(b).value("task_id"_L1).isNull());
             expectRoundTrip(b);
         }},
        {"source null", row(R"(,"source":null)"), true, nullptr},
        {"no source", row(""), true, nullptr},
        {"task without title", row(R"(,"source":"planned","tasks":{"priority":"low","status":"done"})"), true, nullptr},
        {"project without workspace", row(R"(,"source":"planned","tasks":{"title":"x","priority":"low","status":"done","projects":{}})"),
         true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fails) {
            EXPECT_THROW(decode<CalendarBlock>(c.json.constData()), JsonDecodeError);
        } else {
            c.check(decode<CalendarBlock>(c.json.constData()));
        }
    }
}

TEST(CalendarBlock, ProjectLabel) {
    const BlockProject project{.workspaceId = kA, .id = kB, .name = u" Road map \n"_s, .color = u"not-a-colour"_s, .isInbox = false};
    const auto label = project.label();
    ASSERT_TRUE(label);
    EXPECT_EQ(*label, (ProjectLabel{kB, u"Road map"_s, u"not-a-colour"_s}));

    const std::vector<std::pair<const char*, BlockProject>> none{
        {"inbox unknown", {kA, kB, u"Road"_s, {}, std::nullopt}},
        {"inbox", {kA, kB, u"Road"_s, {}, true}},
        {"blank name", {kA, kB, u"   "_s, {}, false}},
        {"no id", {kA, std::nullopt, u"Road"_s, {}, false}},
        {"no name", {kA, kB, std::nullopt, {}, false}},
    };
    for (const auto& [name, p] : none) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(p.label());
    }
}

TEST(CalendarBlock, PayloadsAndBlockFromInsert) {
    const BlockInsert insert{kA, kB, kA, at("2025-03-01T09:00:00Z"), at("2025-03-01T10:00:00Z"), CalendarBlockSource::focus, {}};
    EXPECT_EQ(keysOf(encode(insert)), sortedKeys({"id", "task_id", "user_id", "start_time", "end_time", "source"}));
    EXPECT_EQ(keysOf(encode(BlockTimeUpdate{at("2025-03-01T09:00:00Z"), at("2025-03-01T09:30:00Z")})),
              sortedKeys({"start_time", "end_time"}));

    TaskItem task;
    task.title = u"Write"_s;
    task.priority = TaskPriority::high;
    task.status = TaskStatus::review;
    const CalendarBlock withTask = CalendarBlock::fromInsert(insert, &task);
    ASSERT_TRUE(withTask.task);
    EXPECT_EQ(*withTask.task, (BlockTask{u"Write"_s, TaskPriority::high, TaskStatus::review, std::nullopt}));
    EXPECT_EQ(withTask.source, CalendarBlockSource::focus);
    EXPECT_FALSE(CalendarBlock::fromInsert(insert, nullptr).task);
}

// ---- events ---------------------------------------------------------------------------

namespace {
const char* kEventBase = R"("id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
    "user_id":"11111111-1111-4111-8111-111111111111","title":"Sync","start_time":"2025-03-01T09:00:00Z",
    "end_time":"2025-03-01T10:00:00Z")";
QByteArray eventRow(const char* extra = "") { return QByteArray("{") + kEventBase + extra + "}"; }
}  // namespace

TEST(CalendarEvent, Decoding) {
    const CalendarEvent minimal = decode<CalendarEvent>(eventRow().constData());
    EXPECT_FALSE(minimal.description || minimal.color || minimal.meetingProvider || minimal.meetingUrl || minimal.bookingId
                 || minimal.googleEventId);
    EXPECT_EQ(minimal.source, u"manual"_s);
    EXPECT_EQ(minimal.eventType, CalendarEventType::event);
    EXPECT_FALSE(minimal.isAllDay || minimal.syncedFromGoogle);
    EXPECT_TRUE(minimal.guestEmails.isEmpty() && minimal.responses.isEmpty());
    const QJsonObject written = encode(minimal);
    EXPECT_EQ(keysOf(written), sortedKeys({"id", "workspace_id", "user_id", "title", "start_time", "end_time", "is_all_day",
                                           "event_type", "source", "guest_emails", "synced_from_google", "responses"}));
    expectRoundTrip(minimal);

    struct Case {
        const char* name;
        const char* extra;
        bool fails;
        std::function<void(const CalendarEvent&)> check;
    };
    const std::vector<Case> cases{
        {"answer without response", R"(,"responses":[{"email":"a@x"},{"email":"b@x","response":"accepted"}])", false,
         [](const CalendarEvent& e) { EXPECT_TRUE(e.responses.isEmpty()); }},
        {"responses null", R"(,"responses":null)", false, [](const CalendarEvent& e) { EXPECT_TRUE(e.responses.isEmpty()); }},
        {"responses", R"(,"responses":[{"email":"b@x","response":"accepted"}])", false,
         [](const CalendarEvent& e) { EXPECT_EQ(e.responses, (QList<CalendarEvent::Response>{{u"b@x"_s, u"accepted"_s}})); }},
        {"unknown enums", R"(,"meeting_provider":"teams","event_type":"meeting")", false,
         [](const CalendarEvent& e) {
             EXPECT_EQ(e.meetingProvider, MeetingProvider::custom);
             EXPECT_EQ(e.eventType, CalendarEventType::event);
             EXPECT_EQ(encode(e).value("meeting_provider"_L1).toString(), u"custom"_s);
         }},
        {"guest emails with a number", R"(,"guest_emails":["a@x",3])", true, nullptr},
        {"number as all-day", R"(,"is_all_day":1)", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fails) EXPECT_THROW(decode<CalendarEvent>(eventRow(c.extra).constData()), JsonDecodeError);
        else c.check(decode<CalendarEvent>(eventRow(c.extra).constData()));
    }
    EXPECT_THROW(decode<CalendarEvent>(R"({"id":"11111111-1111-4111-8111-111111111111"})"), JsonDecodeError);
}

TEST(CalendarEvent, BookingAndMovable) {
    CalendarEvent e = decode<CalendarEvent>(eventRow().constData());
    struct Case {
        const char* name;
        std::function<void(CalendarEvent&)> change;
        bool booking;
        bool movableByOwner;
    };
    const std::vector<Case> cases{
        {"plain", [](CalendarEvent&) {}, false, true},
        {"source booking", [](CalendarEvent& x) { x.source = u"booking"_s; }, true, false},
        {"booking id", [](CalendarEvent& x) { x.bookingId = kB; }, true, false},
        {"Booking capitalised", [](CalendarEvent& x) { x.source = u"Booking"_s; }, false, true},
        {"synced", [](CalendarEvent& x) { x.syncedFromGoogle = true; }, false, false},
        {"all day", [](CalendarEvent& x) { x.isAllDay = true; }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CalendarEvent copy = e;
        c.change(copy);
        EXPECT_EQ(copy.isBooking(), c.booking);
        EXPECT_EQ(copy.isMovableBy(kA), c.movableByOwner);
    }
    EXPECT_FALSE(e.isMovableBy(kB));
    EXPECT_FALSE(e.isMovableBy(std::nullopt));
}

TEST(CalendarEvent, InsertLeavesOutWhatUpdateClears) {
    CalendarEventInsert insert{.workspaceId = kA, .userId = kA, .title = u"x"_s};
    EXPECT_FALSE(encode(insert).contains("meeting_url"_L1));
    EXPECT_FALSE(encode(insert).contains("guest_emails"_L1));
    insert.guestEmails = QList<QString>{};
    EXPECT_EQ(encode(insert).value("guest_emails"_L1), QJsonValue(QJsonArray{}));

    const QJsonObject update = encode(CalendarEventUpdate{.title = u"x"_s});
    EXPECT_EQ(keysOf(update), sortedKeys({"title", "description", "start_time", "end_time", "is_all_day", "event_type", "color",
                                          "guest_emails", "meeting_provider", "meeting_url"}));
    for (const char* key : {"description", "color", "meeting_provider", "meeting_url"}) EXPECT_TRUE(update.value(QLatin1StringView(key)).isNull()) << key;
}

// ---- calendar items -------------------------------------------------------------------

TEST(CalendarItem, DecodingAndContainer) {
    auto row = [](const char* kind, const char* origin, const char* state, const char* extra = "") {
        return QByteArray(R"({"id":"block-11111111-1111-4111-8111-111111111111","ref_id":"11111111-1111-4111-8111-111111111111",
            "title":"T","start_at":"2025-03-01T09:00:00Z","end_at":"2025-03-01T10:00:00Z","all_day":false,"accent_source":"area",
            "editable":true,"kind":)") + kind + R"(,"origin":)" + origin + R"(,"state":)" + state + extra + "}";
    };
    const CalendarItem odd = decode<CalendarItem>(row(R"("meeting")", R"("self")", R"("DONE")").constData());
    EXPECT_EQ(odd.kind, CalendarItemKind::unknown);
    EXPECT_EQ(odd.origin, CalendarItemOrigin::mine);
    EXPECT_EQ(odd.state, CalendarItemState::planned);
    EXPECT_EQ(decode<CalendarItem>(row(R"("slot")", R"("x")", R"("unknown")").constData()).state, CalendarItemState::unknown);
    EXPECT_THROW(decode<CalendarItem>(row(R"("block")", R"("self")", "null").constData()), JsonDecodeError);

    EXPECT_EQ(keysOf(encode(odd)).size(), 11);  // task_id, accent_hex and container_id left out
    expectRoundTrip(odd);
    CalendarItem other = odd;
    other.editable = false;
    EXPECT_FALSE(other == odd);

    const CalendarItem inSlot =
        decode<CalendarItem>(row(R"("block")", R"("self")", R"("planned")", R"(,"container_id":"slot-22222222-2222-4222-8222-222222222222")")
                                 .constData());
    EXPECT_EQ(inSlot.containerSlotId(), kB);
    EXPECT_FALSE(decode<CalendarItem>(row(R"("block")", R"("self")", R"("planned")", R"(,"container_id":"slot")").constData())
                     .containerSlotId());
}

// ---- connected events -----------------------------------------------------------------

TEST(ConnectedCalendarEvent, ForgivingDecoding) {
    struct Case {
        const char* name;
        const char* json;
        std::function<void(const ConnectedCalendarEvent&)> check;
    };
    const std::vector<Case> cases{
        {"title null", R"({"id":"e1","start_time":"2025-03-01T09:00:00Z","title":null})",
         [](const ConnectedCalendarEvent& e) { EXPECT_EQ(e.title, u"Untitled"_s); }},
        {"title number", R"({"id":"e1","start_time":"2025-03-01T09:00:00Z","title":4})",
         [](const ConnectedCalendarEvent& e) { EXPECT_EQ(e.title, u"Untitled"_s); }},
        {"title empty", R"({"id":"e1","start_time":"2025-03-01T09:00:00Z","title":""})",
         [](const ConnectedCalendarEvent& e) { EXPECT_EQ(e.title, u""_s); }},
        {"end unreadable", R"({"id":"e1","start_time":"2025-03-01T09:00:00Z","end_time":"soon"})",
         [](const ConnectedCalendarEvent& e) { EXPECT_EQ(e.endTime, at("2025-03-01T09:30:00Z")); }},
        {"end null", R"({"id":"e1","start_time":"2025-03-01T09:00:00Z","end_time":null})",
         [](const ConnectedCalendarEvent& e) { EXPECT_EQ(e.endTime, at("2025-03-01T09:30:00Z")); }},
        {"end with other digits", R"({"id":"e1","start_time":"2025-03-01T09:00:00Z","end_time":"2025-03-01T\u0661\u0660:00:00Z"})",
         [](const ConnectedCalendarEvent& e) { EXPECT_EQ(e.endTime, at("2025-03-01T09:30:00Z")); }},
        {"end with a line break after it", R"({"id":"e1","start_time":"2025-03-01T09:00:00Z","end_time":"2025-03-01T11:00:00Z\n"})",
         [](const ConnectedCalendarEvent& e) { EXPECT_EQ(e.endTime, at("2025-03-01T09:30:00Z")); }},
        {"bare date", R"({"id":"e1","start_time":"2025-03-01"})",
         [](const ConnectedCalendarEvent& e) { EXPECT_EQ(e.startTime, at("2025-03-01T00:00:00Z")); }},
        {"offset", R"({"id":"e1","start_time":"2025-03-01T11:00:00+02:00"})",
         [](const ConnectedCalendarEvent& e) { EXPECT_EQ(e.startTime, at("2025-03-01T09:00:00Z")); }},
        {"fraction", R"({"id":"e1","start_time":"2025-03-01T09:00:00.250Z"})",
         [](const ConnectedCalendarEvent& e) { EXPECT_EQ(e.startTime, at("2025-03-01T09:00:00.250Z")); }},
        {"bad connection id", R"({"id":"e1","start_time":"2025-03-01","google_connection_id":"abc"})",
         [](const ConnectedCalendarEvent& e) { EXPECT_FALSE(e.connectionId); }},
        {"attendees not a list", R"({"id":"e1","start_time":"2025-03-01","attendees":{"self":true}})",
         [](const ConnectedCalendarEvent& e) {
             EXPECT_TRUE(e.attendees.isEmpty());
             EXPECT_EQ(e.guestCount, 0);
             EXPECT_FALSE(e.didDecline);
         }},
        {"one attendee not an object", R"({"id":"e1","start_time":"2025-03-01","attendees":[{"self":true},"x"]})",
         [](const ConnectedCalendarEvent& e) { EXPECT_TRUE(e.attendees.isEmpty()); }},
        {"declined", R"({"id":"e1","start_time":"2025-03-01","attendees":[{"self":true,"response_status":"declined"},{"email":"b"}]})",
         [](const ConnectedCalendarEvent& e) {
             EXPECT_TRUE(e.didDecline);
             EXPECT_EQ(e.guestCount, 1);
             EXPECT_EQ(e.attendees.size(), 2);
         }},
        {"Declined", R"({"id":"e1","start_time":"2025-03-01","attendees":[{"self":true,"response_status":"Declined"}]})",
         [](const ConnectedCalendarEvent& e) { EXPECT_FALSE(e.didDecline); }},
        {"no organizer", R"({"id":"e1","start_time":"2025-03-01"})", [](const ConnectedCalendarEvent& e) { EXPECT_TRUE(e.isMine); }},
        {"organizer without self", R"({"id":"e1","start_time":"2025-03-01","organizer":{"email":"o"}})",
         [](const ConnectedCalendarEvent& e) { EXPECT_FALSE(e.isMine); }},
        {"organizer is me", R"({"id":"e1","start_time":"2025-03-01","organizer":{"self":true}})",
         [](const ConnectedCalendarEvent& e) { EXPECT_TRUE(e.isMine); }},
        {"organizer unreadable", R"({"id":"e1","start_time":"2025-03-01","organizer":"me"})",
         [](const ConnectedCalendarEvent& e) {
             EXPECT_FALSE(e.organizer);
             EXPECT_TRUE(e.isMine);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(decodeJson<ConnectedCalendarEvent>(jsonValue(c.json)));
    }
}

TEST(ConnectedCalendarEvent, RejectsOnlyIdAndStart) {
    for (const char* json : {R"({"start_time":"2025-03-01"})", R"({"id":5,"start_time":"2025-03-01"})", R"({"id":"e1"})",
                             R"({"id":"e1","start_time":null})", R"({"id":"e1","start_time":"2025-03-01\n"})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(decodeJson<ConnectedCalendarEvent>(jsonValue(json)), JsonDecodeError);
    }
    try {
        decodeJson<ConnectedCalendarEvent>(jsonValue(R"({"id":"e1","start_time":"01/03/2025"})"));
        FAIL() << "expected a decode error";
    } catch (const JsonDecodeError& e) {
        EXPECT_EQ(e.description(), u"Unrecognised date: 01/03/2025"_s);
        EXPECT_EQ(e.path(), u"start_time"_s);
    }
}

TEST(ConnectedCalendarEvent, StableRowId) {
    const char* json = R"({"id":"abc","start_time":"2025-03-01","attendees":[{"self":true}]})";
    const auto a = decodeJson<ConnectedCalendarEvent>(jsonValue(json));
    const auto b = decodeJson<ConnectedCalendarEvent>(jsonValue(json));
    EXPECT_TRUE(a == b);
    EXPECT_EQ(qHash(a), qHash(b));
    // First 16 bytes of SHA-256("abc").
    EXPECT_EQ(a.rowId, QUuid::fromString(u"ba7816bf-8f01-cfea-4141-40de5dae2223"_s));
}

// ---- connection health ----------------------------------------------------------------

namespace {
ConnectionHealth row(QString provider, std::optional<QString> reason, QString account = {}, std::optional<QDateTime> since = {},
                     QString state = u"broken"_s) {
    return {kA, kB, std::move(provider), std::move(account), std::move(state), std::move(reason), std::nullopt, since, std::nullopt};
}
}  // namespace

TEST(ConnectionHealth, NamesAndMessages) {
    const std::vector<std::pair<ConnectionHealth, QString>> cases{
        {row(u"meeting_bot"_s, u"reconnect"_s), u"Notetaker stopped working. Connect it again to pick up where it left off."_s},
        {row(u"google_calendar"_s, u"ours"_s), u"Google Calendar is not working on our side. We know, and we are on it."_s},
        {row(u"google_calendar"_s, std::nullopt), u"Google Calendar is not answering right now."_s},
        {row(u"linear_app"_s, u"other"_s), u"Linear App is not answering right now."_s},
        {row(u"github"_s, u"ours"_s), u"GitHub is not working on our side. We know, and we are on it."_s},
    };
    for (const auto& [r, message] : cases) {
        SCOPED_TRACE(r.provider.toStdString());
        EXPECT_EQ(r.message(), message);
    }
    ConnectionHealth detailed = row(u"zoom"_s, u"reconnect"_s);
    detailed.detail = u""_s;
    EXPECT_EQ(detailed.message(), u"Zoom stopped working. Connect it again to pick up where it left off."_s);
    detailed.detail = u"Token revoked"_s;
    EXPECT_EQ(detailed.message(), u"Token revoked"_s);
}

TEST(ConnectionHealth, StripSummaryAndAction) {
    const QDateTime early = at("2025-03-01T09:00:00Z");
    const QDateTime late = at("2025-03-02T09:00:00Z");
    const auto single = row(u"gmail"_s, std::nullopt, u"me@x.com"_s);
    EXPECT_EQ(ConnectionHealth::summaryFor({single}), u"Gmail (me@x.com): Gmail is not answering right now."_s);
    EXPECT_EQ(ConnectionHealth::summaryFor({row(u"gmail"_s, std::nullopt)}), u"Gmail: Gmail is not answering right now."_s);

    const QList<ConnectionHealth> several{row(u"notion"_s, u"ours"_s, {}, early), row(u"google_calendar"_s, u"ours"_s, {}, late),
                                          row(u"google_calendar"_s, u"reconnect"_s), row(u"zoom"_s, {}, {}, {}, u"ok"_s)};
    EXPECT_EQ(ConnectionHealth::summaryFor(several), u"Google Calendar, Notion need attention."_s);
    const auto sorted = ConnectionHealth::brokenSorted(several);
    ASSERT_EQ(sorted.size(), 3);
    EXPECT_EQ(sorted[0].reason, u"reconnect"_s);
    EXPECT_EQ(sorted[1].provider, u"notion"_s);

    EXPECT_EQ(ConnectionHealth::stripActionFor(several), ConnectionHealth::StripAction::reconnect);
    EXPECT_EQ(ConnectionHealth::stripActionFor({row(u"a"_s, u"ours"_s), row(u"b"_s, u"ours"_s)}), std::nullopt);
    EXPECT_EQ(ConnectionHealth::stripActionFor({row(u"a"_s, u"ours"_s), row(u"b"_s, std::nullopt)}),
              ConnectionHealth::StripAction::openSettings);
    const QList<ConnectionHealth> healthy{row(u"a"_s, u"ours"_s, {}, {}, u"ok"_s)};
    EXPECT_FALSE(ConnectionHealth::summaryFor(healthy));
    EXPECT_FALSE(ConnectionHealth::stripActionFor(healthy));
}

TEST(ConnectionHealth, Coding) {
    runDecodeCases<ConnectionHealth>({
        {"full", R"({"id":"11111111-1111-4111-8111-111111111111","user_id":"22222222-2222-4222-8222-222222222222","provider":"x",
            "account_ref":"a","state":"broken","reason":null,"since":"2025-03-01T09:00:00Z"})",
         false,
         [](const ConnectionHealth& h) {
             EXPECT_FALSE(h.reason);
             EXPECT_EQ(h.since, at("2025-03-01T09:00:00Z"));
             EXPECT_FALSE(encode(h).contains("reason"_L1));
             expectRoundTrip(h);
         }},
        {"no state", R"({"id":"11111111-1111-4111-8111-111111111111","user_id":"22222222-2222-4222-8222-222222222222",
            "provider":"x","account_ref":"a"})",
         true},
    });
}
