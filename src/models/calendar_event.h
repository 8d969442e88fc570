#pragma once
// Entries of the app's own calendar that are not booked tasks: meetings, calls, events made by
// a booking link or imported from a connected calendar, with their guests' answers.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/enum_table.h"
#include "foundation/json_coding.h"

namespace velmora {

enum class CalendarEventType { event, call };
enum class MeetingProvider { googleMeet, zoom, custom };

template <>
struct EnumTable<CalendarEventType> {
    static constexpr std::array values{EnumCase{CalendarEventType::event, "event"}, EnumCase{CalendarEventType::call, "call"}};
    static constexpr CalendarEventType fallback = CalendarEventType::event;
};
template <>
struct EnumTable<MeetingProvider> {
    static constexpr std::array values{EnumCase{MeetingProvider::googleMeet, "google_meet"}, EnumCase{MeetingProvider::zoom, "zoom"},
                                       EnumCase{MeetingProvider::custom, "custom"}};
    static constexpr MeetingProvider fallback = MeetingProvider::custom;
};

struct CalendarEvent {
    // One guest's answer, stored as the backend keeps it ("accepted", "tentative", "declined"…).
    struct Response {
        QString email;
        QString response;

        static Response fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const Response&, const Response&) = default;
    };

    QUuid id;
    QUuid workspaceId;
    QUuid userId;  // the owner, on whose calendar the event is
    QString title;
    std::optional<QString> description;
    QDateTime startTime;
    QDateTime endTime;
    bool isAllDay = false;
    CalendarEventType eventType = CalendarEventType::event;
    QString source = QStringLiteral("manual");
    std::optional<QString> color;
    QList<QString> guestEmails;
    std::optional<MeetingProvider> meetingProvider;
    std::optional<QString> meetingUrl;
    std::optional<QUuid> bookingId;
    std::optional<QString> googleEventId;
    bool syncedFromGoogle = false;
    QList<Response> responses;

    bool isBooking() const;
    bool isMovableBy(const std::optional<QUuid>& viewerId) const;

    static CalendarEvent fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const CalendarEvent&, const CalendarEvent&) = default;
};
size_t qHash(const CalendarEvent::Response& value, size_t seed = 0);
size_t qHash(const CalendarEvent& value, size_t seed = 0);

// Creates a calendar_events row; the backend fills id, source, booking and sync columns.
struct CalendarEventInsert {
    QUuid workspaceId;
    QUuid userId;
    QString title;
    std::optional<QString> description;
    QDateTime startTime;
    QDateTime endTime;
    bool isAllDay = false;
    CalendarEventType eventType = CalendarEventType::event;
    std::optional<QString> color;
    std::optional<QList<QString>> guestEmails;  // absent: left out; empty: sent as []
    std::optional<MeetingProvider> meetingProvider;
    std::optional<QString> meetingUrl;
    std::optional<QString> googleEventId;

    void toJson(JsonOut& out) const;
};

// Edits a row with the whole editable state: every key is written, an absent optional as null,
// so whatever the edited event no longer has is cleared.
struct CalendarEventUpdate {
    QString title;
    std::optional<QString> description;
    QDateTime startTime;
    QDateTime endTime;
    bool isAllDay = false;
    CalendarEventType eventType = CalendarEventType::event;
    std::optional<QString> color;
    QList<QString> guestEmails;
    std::optional<MeetingProvider> meetingProvider;
    std::optional<QString> meetingUrl;

    void toJson(JsonOut& out) const;
};

}  // namespace velmora
