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

}  // namespace velmora::ConnectedEvents
