#pragma once
// One entry of a person's day as the coach and the calendar read it: a booked block, an own
// calendar event or a connected-calendar event, flattened into one comparable value. Never made
// from a due task. The builders are pure and keep nothing.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

#include "models/calendar_block.h"
#include "models/calendar_event.h"
#include "models/calendar_item.h"
#include "models/connected_calendar_event.h"
#include "models/project_attachment.h"
#include "models/task_item.h"

namespace velmora {

class CalendarGrammar;

struct AgendaItem {
    // What the row stands for; a block row carries the task it books.
    struct Kind {
        enum class Case { block, event };
        Case kind = Case::event;
        std::optional<QUuid> taskId;  // only for a block

        static Kind block(const QUuid& taskId) { return {Case::block, taskId}; }
        static Kind event() { return {Case::event, std::nullopt}; }
        bool isBlock() const { return kind == Case::block; }
        friend bool operator==(const Kind&, const Kind&) = default;
    };

    QUuid id;
    Kind kind;
    QString title;
    QDateTime start;
    QDateTime end;
    bool isDone = false;
    std::optional<QString> detail;
    std::optional<QUrl> joinUrl;  // http or https with a host only: other people's invites set it
    bool isDeclined = false;
    std::optional<QString> accentHex;
    CalendarItemOrigin origin = CalendarItemOrigin::mine;
    std::optional<QUuid> containerSlotId;
    bool isMovable = false;
    std::optional<ProjectLabel> project;
    QList<QString> guests;
    std::optional<TaskStatus> status;
    std::optional<QString> ref;

    // The day's agenda: own rows, then connected rows that are neither copies of own events nor
    // declined; all-day events left out; sorted by start alone, ties in that order.
    static QList<AgendaItem> build(const QList<CalendarBlock>& blocks, const QList<CalendarEvent>& events,
                                   const QList<ConnectedCalendarEvent>& connected);
    static QList<AgendaItem> ownRows(const QList<CalendarBlock>& blocks, const QList<CalendarEvent>& events, bool includeAllDay,
                                     const CalendarGrammar& index, const std::optional<QUuid>& viewer);
    static AgendaItem fromBlock(const CalendarBlock& block, const CalendarGrammar& index);
    static AgendaItem fromEvent(const CalendarEvent& event, const CalendarGrammar& index, const std::optional<QUuid>& viewer);

    // A meeting address as a join link: http or https with a host, else none.
    static std::optional<QUrl> joinUrlFrom(const std::optional<QString>& text);
    // Stable by start; ties keep their order.
    static void sortByStart(QList<AgendaItem>& rows);

    friend bool operator==(const AgendaItem&, const AgendaItem&) = default;
};
size_t qHash(const AgendaItem::Kind& value, size_t seed = 0);
size_t qHash(const AgendaItem& value, size_t seed = 0);

}  // namespace velmora
