#pragma once
// Events of the user's connected Google calendars, as the "google-calendar" function's
// "fetch-events" action lists them. Read only, and read forgivingly: apart from the id and the
// start, anything missing or malformed takes a default instead of rejecting the event.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

#include "models/coding_extras.h"

namespace velmora {

struct ConnectedCalendarEvent {
    struct Attendee {
        std::optional<QString> email;
        std::optional<QString> displayName;
        std::optional<QString> responseStatus;  // the provider's text; only "declined" is interpreted
        bool isOrganizer = false;
        bool isSelf = false;
        bool isOptional = false;

        static Attendee fromJson(const JsonIn& in);
        friend bool operator==(const Attendee&, const Attendee&) = default;
    };
    struct Organizer {
        std::optional<QString> email;
        std::optional<QString> displayName;
        bool isSelf = false;

        static Organizer fromJson(const JsonIn& in);
        friend bool operator==(const Organizer&, const Organizer&) = default;
    };

    QString id;
    QString title;
    QDateTime startTime;
    QDateTime endTime;
    bool isAllDay = false;
    std::optional<QString> meetingUrl;
    std::optional<QString> googleEventId;
    std::optional<QUuid> connectionId;
    std::optional<QString> accountEmail;
    std::optional<QString> color;
    std::optional<QString> recurringEventId;
    std::optional<QString> location;
    std::optional<QString> details;
    std::optional<QString> htmlLink;
    // Derived once at decoding from the provider's `self` flags.
    bool didDecline = false;
    bool isMine = true;
    qint64 guestCount = 0;
    QList<Attendee> attendees;
    std::optional<Organizer> organizer;
    QUuid rowId;  // stable UUID from the id, for places keyed by UUID

    static ConnectedCalendarEvent fromJson(const JsonIn& in);
    friend bool operator==(const ConnectedCalendarEvent&, const ConnectedCalendarEvent&) = default;

    // The event's own date forms: RFC 3339 with a zone, with or without a fraction, or a bare
    // day read as midnight UTC. None when no form reads the text.
    static std::optional<QDateTime> parseDate(QStringView text);
    // The first 16 bytes of the SHA-256 digest of the id's UTF-8 bytes.
    static QUuid rowIdFor(const QString& id);
};
size_t qHash(const ConnectedCalendarEvent::Attendee& value, size_t seed = 0);
size_t qHash(const ConnectedCalendarEvent::Organizer& value, size_t seed = 0);
size_t qHash(const ConnectedCalendarEvent& value, size_t seed = 0);

}  // namespace velmora
