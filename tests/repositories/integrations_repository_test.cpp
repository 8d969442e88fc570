// Google Calendar and Zoom: the connection records, event changes and their body, every
// "google-calendar" and "zoom" body, and how answers are read.
#include <QTimeZone>

#include <gtest/gtest.h>

#include "models/model_test_support.h"
#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid connectionId = QUuid::fromString(u"{cccccccc-0000-4000-8000-00000000000c}"_s);
const QUuid workspaceId = QUuid::fromString(u"{dddddddd-0000-4000-8000-00000000000d}"_s);
const QDateTime start(QDate(2025, 3, 14), QTime(9, 30, 0, 750), Qt::UTC);
const QDateTime end(QDate(2025, 3, 14), QTime(10, 0), Qt::UTC);
#define CONNECTION_ID R"("id":"cccccccc-0000-4000-8000-00000000000c")"

TEST(IntegrationRecords, ConnectionsDecodeWithTheirDefaults) {
    test::runDecodeCases<GoogleCalendarConnection>({
        {"bare", "{" CONNECTION_ID "}", false,
         [](const auto& c) {
             EXPECT_EQ(c, (GoogleCalendarConnection{.id = connectionId}));
             EXPECT_TRUE(c.isEnabled);
             EXPECT_FALSE(c.autoRecord);
         }},
        {"nulls", "{" CONNECTION_ID R"(,"is_enabled":null,"auto_record":null,"color":null)" "}", false,
         [](const auto& c) { EXPECT_EQ(c, (GoogleCalendarConnection{.id = connectionId})); }},
        {"recording into a workspace",
         "{" CONNECTION_ID R"(,"auto_record":true,"auto_record_workspace_id":"dddddddd-0000-4000-8000-00000000000d")" "}", false,
         [](const auto& c) { EXPECT_EQ(c.autoRecordWorkspaceId, workspaceId); }},
        {"no id", R"({"google_email":"a@x.com"})", true},
        {"a colour that is no text", "{" CONNECTION_ID R"(,"color":3)" "}", true},
    });
    test::runDecodeCases<ZoomConnection>({
        {"bare", "{" CONNECTION_ID "}", false, [](const auto& c) { EXPECT_EQ(c, (ZoomConnection{.id = connectionId})); }},
        {"no id", R"({"zoom_email":"a@x.com"})", true},
    });
    EXPECT_EQ(test::keysOf(test::encode(GoogleCalendarConnection{.id = connectionId})),
              test::sortedKeys({u"id"_s, u"is_enabled"_s, u"auto_record"_s}));
    EXPECT_EQ(test::keysOf(test::encode(ZoomConnection{.id = connectionId})), test::sortedKeys({u"id"_s, u"is_enabled"_s}));
    test::expectRoundTrip(GoogleCalendarConnection{.id = connectionId, .googleEmail = u"a@x.com"_s, .isEnabled = false,
                                                   .color = u"#FF0000"_s, .autoRecord = true,
                                                   .autoRecordWorkspaceId = workspaceId});
    test::expectRoundTrip(ZoomConnection{.id = connectionId, .zoomEmail = u"a@x.com"_s, .isEnabled = false});

    EXPECT_EQ(enumFromRaw<RepeatScope>(u"following"), RepeatScope::following);
    EXPECT_EQ(enumFromRaw<RepeatScope>(u"Following"), std::nullopt);
}

TEST(IntegrationRecords, ChangesAndTheirBody) {
    const GoogleEventChanges none{.googleEventId = u"g1"_s};
    struct Case {
        const char* name;
        GoogleEventChanges changes;
        bool empty;
        QStringList changedKeys;  // beyond the fixed ones
    };
    const std::vector<Case> cases{
        {"nothing", none, true, {}},
        {"a start only", {.googleEventId = u"g1"_s, .start = start}, true, {}},
        {"an end only", {.googleEventId = u"g1"_s, .end = end}, true, {}},
        {"a new time", {.googleEventId = u"g1"_s, .start = start, .end = end}, false, {u"start_time"_s, u"end_time"_s}},
        {"a start and a title", {.googleEventId = u"g1"_s, .start = start, .title = u"Review"_s}, false, {u"title"_s}},
        {"an empty title", {.googleEventId = u"g1"_s, .title = u""_s}, false, {u"title"_s}},
        {"a place and notes", {.googleEventId = u"g1"_s, .description = u"d"_s, .location = u"Room 4"_s}, false,
         {u"description"_s, u"location"_s}},
        {"nobody invited any more", {.googleEventId = u"g1"_s, .attendees = QList<QString>{}}, false, {u"attendees"_s}},
    };
    const QStringList fixed{u"action"_s, u"google_event_id"_s, u"is_all_day"_s, u"time_zone"_s, u"send_updates"_s};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.changes.isEmpty(), c.empty);
        const QJsonObject body = c.changes.updateEventBody(std::nullopt, false, std::nullopt, "Europe/Rome");
        EXPECT_EQ(test::keysOf(body), test::sortedKeys(fixed + c.changedKeys));
    }

    const GoogleEventChanges all{.googleEventId = u"g1"_s, .start = start, .end = end, .title = u"Review"_s,
                                 .attendees = QList<QString>{u"a@x.com"_s, u"b@x.com"_s}};
    EXPECT_EQ(all.updateEventBody(connectionId, true, RepeatScope::following, "Europe/Rome"),
              (QJsonObject{{u"action"_s, u"update-event"_s},
                           {u"google_event_id"_s, u"g1"_s},
                           {u"is_all_day"_s, false},
                           {u"time_zone"_s, u"Europe/Rome"_s},
                           {u"send_updates"_s, u"all"_s},
                           {u"scope"_s, u"following"_s},
                           {u"connection_id"_s, uuidUpper(connectionId)},
                           {u"start_time"_s, u"2025-03-14T09:30:00Z"_s},
                           {u"end_time"_s, u"2025-03-14T10:00:00Z"_s},
                           {u"title"_s, u"Review"_s},
                           {u"attendees"_s, QJsonArray{u"a@x.com"_s, u"b@x.com"_s}}}));
    EXPECT_FALSE(all.updateEventBody(connectionId, false, RepeatScope::one, "UTC").contains(u"scope"_s));
}

struct IntegrationsTest : test::RepositoryHarness {
    IntegrationsRepositoring& integrations() { return *bundle.integrations; }
    QJsonObject body(qsizetype i) const { return test::bodyOf(requests()[i]).toObject(); }
};

using Call = std::function<QCoro::Task<void>(IntegrationsRepositoring&)>;
template <class T>
Call dropping(std::function<QCoro::Task<T>(IntegrationsRepositoring&)> call) {
    return [call](IntegrationsRepositoring& r) -> QCoro::Task<void> { co_await call(r); };
}

TEST_F(IntegrationsTest, EveryActionSendsItsKeys) {
    const QString conn = uuidUpper(connectionId), ws = uuidUpper(workspaceId);
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    struct Case {
        const char* name;
        const char* function;
        Call call;
        QJsonObject body;
    };
    const std::vector<Case> cases{
        {"Google connections", "google-calendar",
         dropping<QList<GoogleCalendarConnection>>([](auto& i) { return i.listGoogleCalendarConnections(); }),
         {{u"action"_s, u"list-connections"_s}}},
        {"Google switched off", "google-calendar", [](auto& i) { return i.setGoogleCalendarEnabled(false, connectionId); },
         {{u"action"_s, u"set-enabled"_s}, {u"connection_id"_s, conn}, {u"enabled"_s, false}}},
        {"colour", "google-calendar", [](auto& i) { return i.setGoogleCalendarColor(u" teal"_s, connectionId); },
         {{u"action"_s, u"set-color"_s}, {u"connection_id"_s, conn}, {u"color"_s, u" teal"_s}}},
        {"recording into a workspace", "google-calendar",
         [](auto& i) { return i.setGoogleAutoRecord(true, connectionId, workspaceId); },
         {{u"action"_s, u"set-auto-record"_s}, {u"connection_id"_s, conn}, {u"auto_record"_s, true}, {u"workspace_id"_s, ws}}},
        {"recording without a workspace", "google-calendar",
         [](auto& i) { return i.setGoogleAutoRecord(false, connectionId, std::nullopt); },
         {{u"action"_s, u"set-auto-record"_s},
          {u"connection_id"_s, conn},
          {u"auto_record"_s, false},
          {u"workspace_id"_s, QJsonValue::Null}}},
        {"Google disconnected", "google-calendar", [](auto& i) { return i.disconnectGoogleCalendar(connectionId); },
         {{u"action"_s, u"disconnect"_s}, {u"connection_id"_s, conn}}},
        {"events", "google-calendar",
         dropping<QList<ConnectedCalendarEvent>>([](auto& i) { return i.fetchGoogleEvents(start, end); }),
         {{u"action"_s, u"fetch-events"_s}, {u"start_time"_s, u"2025-03-14T09:30:00Z"_s}, {u"end_time"_s, u"2025-03-14T10:00:00Z"_s}}},
        {"an answer", "google-calendar",
         dropping<bool>([](auto& i) { return i.respondToGoogleEvent(u"g1"_s, InviteAnswer::tentative, std::nullopt); }),
         {{u"action"_s, u"respond-event"_s}, {u"google_event_id"_s, u"g1"_s}, {u"response"_s, u"tentative"_s}}},
        {"an answer through a calendar", "google-calendar",
         dropping<bool>([](auto& i) { return i.respondToGoogleEvent(u"g1"_s, InviteAnswer::declined, connectionId); }),
         {{u"action"_s, u"respond-event"_s},
          {u"google_event_id"_s, u"g1"_s},
          {u"response"_s, u"declined"_s},
          {u"connection_id"_s, conn}}},
        {"a move", "google-calendar",
         dropping<bool>([](auto& i) { return i.moveGoogleEvent(u"g1"_s, start, end, std::nullopt, false, RepeatScope::one); }),
         {{u"action"_s, u"update-event"_s},
          {u"google_event_id"_s, u"g1"_s},
          {u"is_all_day"_s, false},
          {u"start_time"_s, u"2025-03-14T09:30:00Z"_s},
          {u"end_time"_s, u"2025-03-14T10:00:00Z"_s},
          {u"time_zone"_s, zone},
          {u"send_updates"_s, u"none"_s}}},
        {"a move of the following, telling guests", "google-calendar",
         dropping<bool>([](auto& i) { return i.moveGoogleEvent(u"g1"_s, start, end, connectionId, true, RepeatScope::following); }),
         {{u"action"_s, u"update-event"_s},
          {u"google_event_id"_s, u"g1"_s},
          {u"is_all_day"_s, false},
          {u"start_time"_s, u"2025-03-14T09:30:00Z"_s},
          {u"end_time"_s, u"2025-03-14T10:00:00Z"_s},
          {u"time_zone"_s, zone},
          {u"send_updates"_s, u"all"_s},
          {u"scope"_s, u"following"_s},
          {u"connection_id"_s, conn}}},
        {"an edit", "google-calendar",
         dropping<bool>([](auto& i) {
             return i.updateGoogleEvent({.googleEventId = u"g1"_s, .start = start, .title = u"Review"_s}, std::nullopt, false,
                                        std::nullopt);
         }),
         {{u"action"_s, u"update-event"_s},
          {u"google_event_id"_s, u"g1"_s},
          {u"is_all_day"_s, false},
          {u"time_zone"_s, zone},
          {u"send_updates"_s, u"none"_s},
          {u"title"_s, u"Review"_s}}},
        {"a delete", "google-calendar",
         dropping<bool>([](auto& i) { return i.deleteGoogleEvent(u"g1"_s, std::nullopt, false, std::nullopt); }),
         {{u"action"_s, u"delete-event"_s}, {u"google_event_id"_s, u"g1"_s}, {u"send_updates"_s, u"none"_s}}},
        {"a delete of the following", "google-calendar",
         dropping<bool>([](auto& i) { return i.deleteGoogleEvent(u"g1"_s, connectionId, true, RepeatScope::following); }),
         {{u"action"_s, u"delete-event"_s},
          {u"google_event_id"_s, u"g1"_s},
          {u"send_updates"_s, u"all"_s},
          {u"scope"_s, u"following"_s},
          {u"connection_id"_s, conn}}},
        {"Zoom connections", "zoom", dropping<QList<ZoomConnection>>([](auto& i) { return i.listZoomConnections(); }),
         {{u"action"_s, u"list-connections"_s}}},
        {"Zoom switched on", "zoom", [](auto& i) { return i.setZoomEnabled(true, connectionId); },
         {{u"action"_s, u"set-enabled"_s}, {u"connection_id"_s, conn}, {u"enabled"_s, true}}},
        {"Zoom disconnected", "zoom", [](auto& i) { return i.disconnectZoom(connectionId); },
         {{u"action"_s, u"disconnect"_s}, {u"connection_id"_s, conn}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rc.transport->clear();
        reply("{}");
        test::finish(c.call(integrations()));
        ASSERT_EQ(lines(), QStringList{u"POST functions:"_s + QString::fromLatin1(c.function)});
        EXPECT_EQ(body(0), c.body);
    }
}

TEST_F(IntegrationsTest, EmptyChangesSendNothing) {
    EXPECT_TRUE(test::finish(integrations().updateGoogleEvent({.googleEventId = u"g1"_s, .start = start}, connectionId, true,
                                                              RepeatScope::following)));
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(IntegrationsTest, AnswersAndLists) {
    struct Case {
        const char* reply;
        std::optional<bool> existed;  // none: fails
        QString error;
    };
    const std::vector<Case> cases{
        {"{}", true, {}},
        {R"({"existed":null})", true, {}},
        {R"({"existed":false})", false, {}},
        {R"({"existed":true,"error":"Google refused the change"})", std::nullopt, u"Google refused the change"_s},
        {R"({"existed":false,"error":""})", std::nullopt, u""_s},
        {R"({"error":" spaced "})", std::nullopt, u" spaced "_s},
    };
    const std::vector<std::pair<const char*, std::function<QCoro::Task<bool>(IntegrationsRepositoring&)>>> answering{
        {"answer", [](auto& i) { return i.respondToGoogleEvent(u"g1"_s, InviteAnswer::accepted, std::nullopt); }},
        {"move", [](auto& i) { return i.moveGoogleEvent(u"g1"_s, start, end, std::nullopt, false, std::nullopt); }},
        {"edit", [](auto& i) { return i.updateGoogleEvent({.googleEventId = u"g1"_s, .title = u"T"_s}, std::nullopt, false, std::nullopt); }},
        {"delete", [](auto& i) { return i.deleteGoogleEvent(u"g1"_s, std::nullopt, false, std::nullopt); }},
    };
    for (const auto& [operation, call] : answering) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(operation) + " " + c.reply);
            reply(c.reply);
            if (c.existed) {
                EXPECT_EQ(test::finish(call(integrations())), *c.existed);
            } else {
                const AppError error = test::failureOf(call(integrations()));
                EXPECT_EQ(error.kind(), AppError::Kind::invalidInput);
                EXPECT_EQ(error.text(), c.error);
            }
        }
    }
    reply(R"({"existed":"yes"})");
    EXPECT_EQ(test::failureOf(integrations().deleteGoogleEvent(u"g1"_s, std::nullopt, false, std::nullopt)).kind(),
              AppError::Kind::decoding);

    reply("{}");
    EXPECT_TRUE(test::finish(integrations().listGoogleCalendarConnections()).isEmpty());
    reply(R"({"connections":null})");
    EXPECT_TRUE(test::finish(integrations().listZoomConnections()).isEmpty());
    reply("{}");
    EXPECT_TRUE(test::finish(integrations().fetchGoogleEvents(start, end)).isEmpty());
    reply(R"({"connections":[{)" CONNECTION_ID R"(},{"google_email":"a@x.com"}]})");
    EXPECT_EQ(test::failureOf(integrations().listGoogleCalendarConnections()).kind(), AppError::Kind::decoding);
    reply(R"({"connections":[{)" CONNECTION_ID R"(,"zoom_email":"z@x.com"}]})");
    EXPECT_EQ(test::finish(integrations().listZoomConnections()),
              (QList<ZoomConnection>{{.id = connectionId, .zoomEmail = u"z@x.com"_s}}));
    reply(R"({"events":[{"id":"e1","start_time":"2025-03-14T09:30:00Z","end_time":"2025-03-14T10:00:00Z","title":"Standup"}]})");
    const QList<ConnectedCalendarEvent> events = test::finish(integrations().fetchGoogleEvents(start, end));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].title, u"Standup"_s);

    // The changes without a result never read their reply.
    reply(R"({"error":"unnoticed"})");
    test::finish(integrations().setZoomEnabled(false, connectionId));
    rc.transport->enqueue(503, R"({"error":"Zoom is not connected on the local backend."})");
    const AppError refused = test::failureOf(integrations().disconnectZoom(connectionId));
    EXPECT_EQ(refused.kind(), AppError::Kind::server);
    EXPECT_EQ(refused.text(), u"Zoom is not connected on the local backend."_s);
}

}  // namespace
}  // namespace velmora
