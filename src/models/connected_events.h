#pragma once
// Connected-calendar events without the copies of the app's own events: events the app creates
// are pushed to the user's connected calendar too, and come back from it a second time.
#include <QList>
#include <QSet>
#include <QString>

#include "models/agenda_item.h"
#include "models/calendar_event.h"
#include "models/connected_calendar_event.h"

namespace velmora::ConnectedEvents {

// The connected events, in order, whose Google id and whose recurring-event id are both outside
// the own events' Google ids and `hiddenIds`; unchanged when there is nothing to hide.
QList<ConnectedCalendarEvent> withoutOwnCopies(const QList<ConnectedCalendarEvent>& connected,
                                               const QList<CalendarEvent>& own, const QSet<QString>& hiddenIds = {});
// One agenda row per event, in order; all-day events only when asked for.
QList<AgendaItem> agendaRows(const QList<ConnectedCalendarEvent>& connected, bool includeAllDay);
AgendaItem agendaRow(const ConnectedCalendarEvent& event);

}  // namespace velmora::ConnectedEvents
