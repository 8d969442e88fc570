#include "models/agenda_item.h"

#include <algorithm>

#include "foundation/hashing.h"
#include "foundation/uuid_text.h"
#include "models/calendar_grammar.h"
#include "models/connected_events.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

std::optional<QString> providerLabel(const std::optional<MeetingProvider>& provider) {
    if (!provider) return std::nullopt;
    switch (*provider) {
    case MeetingProvider::googleMeet: return u"Google Meet"_s;
    case MeetingProvider::zoom: return u"Zoom"_s;
    case MeetingProvider::custom: return u"Custom link"_s;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QUrl> AgendaItem::joinUrlFrom(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QUrl url(text->trimmed(), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https") return std::nullopt;
    if (url.host().isEmpty()) return std::nullopt;
    return url;
}

void AgendaItem::sortByStart(QList<AgendaItem>& rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const AgendaItem& a, const AgendaItem& b) { return a.start < b.start; });
}

AgendaItem AgendaItem::fromBlock(const CalendarBlock& block, const CalendarGrammar& index) {
    const std::optional<CalendarItem> entry = CalendarGrammar::blockItem(block, index);
    const bool entryDone = entry && entry->state == CalendarItemState::done;
    AgendaItem row;
    row.id = block.id;
    row.kind = Kind::block(block.taskId);
    row.title = block.task ? block.task->title : u"Untitled"_s;
    row.start = block.startTime;
    row.end = block.endTime;
    row.isDone = entryDone || (block.task && block.task->status == TaskStatus::done);
    row.accentHex = entry ? entry->accentHex : std::nullopt;
    row.origin = entry ? entry->origin : CalendarItemOrigin::mine;
    row.containerSlotId = entry ? entry->containerSlotId() : std::nullopt;
    row.isMovable = true;
    if (block.task && block.task->project) row.project = block.task->project->label();
    if (block.task) row.status = entryDone ? TaskStatus::done : block.task->status;
    return row;
}

AgendaItem AgendaItem::fromEvent(const CalendarEvent& event, const CalendarGrammar& index, const std::optional<QUuid>& viewer) {
    const std::optional<CalendarItem> entry = index.event(event.id);
    AgendaItem row;
    row.id = event.id;
    row.kind = Kind::event();
    row.title = event.title;
    row.start = event.startTime;
    row.end = event.endTime;
    row.detail = providerLabel(event.meetingProvider);
    row.joinUrl = joinUrlFrom(event.meetingUrl);
    row.accentHex = entry && entry->accentHex ? entry->accentHex : event.color;
    row.origin = entry ? entry->origin : event.isBooking() ? CalendarItemOrigin::booking : CalendarItemOrigin::mine;
    row.isMovable = event.isMovableBy(viewer);
    row.guests = event.guestEmails;
    row.ref = uuidLower(event.id);
    return row;
}

QList<AgendaItem> AgendaItem::ownRows(const QList<CalendarBlock>& blocks, const QList<CalendarEvent>& events, bool includeAllDay,
                                      const CalendarGrammar& index, const std::optional<QUuid>& viewer) {
    QList<AgendaItem> rows;
    rows.reserve(blocks.size() + events.size());
    for (const CalendarBlock& block : blocks) rows.append(fromBlock(block, index));
    for (const CalendarEvent& event : events)
        if (includeAllDay || !event.isAllDay) rows.append(fromEvent(event, index, viewer));
    sortByStart(rows);
    return rows;
}

QList<AgendaItem> AgendaItem::build(const QList<CalendarBlock>& blocks, const QList<CalendarEvent>& events,
                                    const QList<ConnectedCalendarEvent>& connected) {
    QList<AgendaItem> rows = ownRows(blocks, events, false, CalendarGrammar::empty(), std::nullopt);
    for (const AgendaItem& row : ConnectedEvents::agendaRows(ConnectedEvents::withoutOwnCopies(connected, events), false))
        if (!row.isDeclined) rows.append(row);
    sortByStart(rows);
    return rows;
}

size_t qHash(const AgendaItem::Kind& v, size_t seed) { return Hasher(seed).add(int(v.kind)).add(v.taskId).result(); }

size_t qHash(const AgendaItem& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.kind).add(v.title).add(v.start).add(v.end).add(v.isDone).add(v.detail)
        .add(v.joinUrl).add(v.isDeclined).add(v.accentHex).add(v.origin).add(v.containerSlotId).add(v.isMovable)
        .add(v.project).add(v.guests).add(v.status).add(v.ref)
        .result();
}

}  // namespace velmora
