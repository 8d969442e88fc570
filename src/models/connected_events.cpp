#include "models/connected_events.h"

namespace velmora::ConnectedEvents {

QList<ConnectedCalendarEvent> withoutOwnCopies(const QList<ConnectedCalendarEvent>& connected,
                                               const QList<CalendarEvent>& own, const QSet<QString>& hiddenIds) {
    QSet<QString> hidden = hiddenIds;
    for (const CalendarEvent& event : own)
        if (event.googleEventId) hidden.insert(*event.googleEventId);
    if (hidden.isEmpty()) return connected;
    QList<ConnectedCalendarEvent> kept;
    kept.reserve(connected.size());
    for (const ConnectedCalendarEvent& event : connected) {
        // A repeating own event hides every occurrence of it.
        if (event.googleEventId && hidden.contains(*event.googleEventId)) continue;
        if (event.recurringEventId && hidden.contains(*event.recurringEventId)) continue;
        kept.append(event);
    }
    return kept;
}

QList<AgendaItem> agendaRows(const QList<ConnectedCalendarEvent>& connected, bool includeAllDay) {
    QList<AgendaItem> rows;
    rows.reserve(connected.size());
    for (const ConnectedCalendarEvent& event : connected)
        if (includeAllDay || !event.isAllDay) rows.append(agendaRow(event));
    return rows;
}

AgendaItem agendaRow(const ConnectedCalendarEvent& event) {
    AgendaItem row;
    row.id = event.rowId;
    row.kind = AgendaItem::Kind::event();
    row.title = event.title;
    row.start = event.startTime;
    row.end = event.endTime;
    row.detail = event.accountEmail;
    row.joinUrl = AgendaItem::joinUrlFrom(event.meetingUrl);
    row.isDeclined = event.didDecline;
    row.accentHex = event.color;
    row.origin = CalendarItemOrigin::google;
    for (const ConnectedCalendarEvent::Attendee& attendee : event.attendees) {
        if (attendee.isSelf) continue;
        if (attendee.displayName) row.guests.append(*attendee.displayName);
        else if (attendee.email) row.guests.append(*attendee.email);
    }
    row.ref = event.id;
    return row;
}

}  // namespace velmora::ConnectedEvents
