#include "models/connected_calendar_event.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

ConnectedCalendarEvent::Attendee ConnectedCalendarEvent::Attendee::fromJson(const JsonIn& in) {
    return {
        .email = in.tolerant<QString>("email"_L1),
        .displayName = in.tolerant<QString>("display_name"_L1),
        .responseStatus = in.tolerant<QString>("response_status"_L1),
        .isOrganizer = in.tolerantOr<bool>("organizer"_L1, false),
        .isSelf = in.tolerantOr<bool>("self"_L1, false),
        .isOptional = in.tolerantOr<bool>("optional"_L1, false),
    };
}

ConnectedCalendarEvent::Organizer ConnectedCalendarEvent::Organizer::fromJson(const JsonIn& in) {
    return {
        .email = in.tolerant<QString>("email"_L1),
        .displayName = in.tolerant<QString>("display_name"_L1),
        .isSelf = in.tolerantOr<bool>("self"_L1, false),
    };
}

std::optional<QDateTime> ConnectedCalendarEvent::parseDate(QStringView text) {
    static const QRegularExpression instant(QRegularExpression::anchoredPattern(
        u"([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]+))?(Z|[+-][0-9]{2}:[0-9]{2})"_s));
    static const QRegularExpression day(QRegularExpression::anchoredPattern(u"([0-9]{4})-([0-9]{2})-([0-9]{2})"_s));

    if (const auto m = instant.match(text); m.hasMatch()) {
        const QDate date(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
        int msec = 0;
        if (m.hasCaptured(7)) msec = m.capturedView(7).left(3).toString().leftJustified(3, u'0').toInt();
        const QTime time(m.capturedView(4).toInt(), m.capturedView(5).toInt(), m.capturedView(6).toInt(), msec);
        if (!date.isValid() || !time.isValid()) return std::nullopt;
        int offsetSeconds = 0;
        const QStringView zone = m.capturedView(8);
        if (zone != u"Z") {
            const int hours = zone.mid(1, 2).toInt();
            const int minutes = zone.mid(4, 2).toInt();
            if (hours > 23 || minutes > 59) return std::nullopt;
            offsetSeconds = (hours * 3600 + minutes * 60) * (zone.front() == u'-' ? -1 : 1);
        }
        return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
    }
    if (const auto m = day.match(text); m.hasMatch()) {
        const QDate date(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
        if (!date.isValid()) return std::nullopt;
        return QDateTime(date, QTime(0, 0), Qt::UTC);
    }
    return std::nullopt;
}

QUuid ConnectedCalendarEvent::rowIdFor(const QString& id) {
    const QByteArray digest = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256);
    return QUuid::fromRfc4122(QByteArrayView(digest).first(16));
}

ConnectedCalendarEvent ConnectedCalendarEvent::fromJson(const JsonIn& in) {
    ConnectedCalendarEvent e;
    e.id = in.required<QString>("id"_L1);
    e.title = in.tolerantOr<QString>("title"_L1, u"Untitled"_s);

    const QString startText = in.required<QString>("start_time"_L1);
    const auto start = parseDate(startText);
    if (!start) in.fail("start_time"_L1, u"Unrecognised date: "_s + startText);
    e.startTime = *start;
    std::optional<QDateTime> end;
    if (const auto endText = in.tolerant<QString>("end_time"_L1)) end = parseDate(*endText);
    e.endTime = end ? *end : e.startTime.addSecs(1800);

    e.isAllDay = in.tolerantOr<bool>("is_all_day"_L1, false);
    e.meetingUrl = in.tolerant<QString>("meeting_url"_L1);
    e.googleEventId = in.tolerant<QString>("google_event_id"_L1);
    e.accountEmail = in.tolerant<QString>("google_account_email"_L1);
    e.connectionId = in.tolerant<QUuid>("google_connection_id"_L1);
    e.color = in.tolerant<QString>("color"_L1);
    e.recurringEventId = in.tolerant<QString>("recurring_event_id"_L1);
    e.location = in.tolerant<QString>("location"_L1);
    e.details = in.tolerant<QString>("description"_L1);
    e.htmlLink = in.tolerant<QString>("html_link"_L1);
    e.rowId = rowIdFor(e.id);
    // One unreadable attendee drops the whole list.
    e.attendees = in.tolerantOr<QList<Attendee>>("attendees"_L1, {});
    e.didDecline = std::any_of(e.attendees.cbegin(), e.attendees.cend(), [](const Attendee& a) {
        return a.isSelf && a.responseStatus == u"declined"_s;
    });
    e.organizer = in.tolerant<Organizer>("organizer"_L1);
    e.isMine = e.organizer ? e.organizer->isSelf : true;
    e.guestCount = std::count_if(e.attendees.cbegin(), e.attendees.cend(), [](const Attendee& a) { return !a.isSelf; });
    return e;
}

size_t qHash(const ConnectedCalendarEvent::Attendee& v, size_t seed) {
    return Hasher(seed).add(v.email).add(v.displayName).add(v.responseStatus).add(v.isOrganizer).add(v.isSelf).add(v.isOptional).result();
}

size_t qHash(const ConnectedCalendarEvent::Organizer& v, size_t seed) {
    return Hasher(seed).add(v.email).add(v.displayName).add(v.isSelf).result();
}

size_t qHash(const ConnectedCalendarEvent& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.title).add(v.startTime).add(v.endTime).add(v.isAllDay).add(v.meetingUrl).add(v.googleEventId)
        .add(v.connectionId).add(v.accountEmail).add(v.color).add(v.recurringEventId).add(v.location).add(v.details)
        .add(v.htmlLink).add(v.didDecline).add(v.isMine).add(v.guestCount).add(v.attendees).add(v.organizer).add(v.rowId)
        .result();
}

}  // namespace velmora
