#pragma once
// The short texts of the task sheet and its pickers: a weekday-and-day text in a fixed British
// English form, a relative day label, the distance to a due day, and the minutes of a task's
// blocks already held. No state, no settings, no I/O: every result follows from the arguments.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/calendar.h"
#include "models/calendar_block.h"
#include "models/free_slots.h"

namespace velmora::TaskTime {

// One entry of a day's agenda: a block (this task's or another's) or a calendar event.
struct DayItem {
    QUuid id;
    QString title;
    QDateTime start;
    QDateTime end;
    bool isThisTask = false;
    friend bool operator==(const DayItem&, const DayItem&) = default;
};

// The block that ends after `now` and starts first (the earlier in the list at equal starts).
std::optional<CalendarBlock> nextBlock(const QList<CalendarBlock>& blocks, const QDateTime& now);

// The first quarter-hour start between 09:00 and 19:00 on one of `days` calendar days from the
// day of `from` (never before `from`) where `minutes` (at least 15) fit without meeting `busy`.
// The one rule for "the next free stretch"; every caller searches 7 days.
std::optional<QDateTime> firstFreeStart(qint64 minutes, const QList<FreeSlots::Interval>& busy, const QDateTime& from,
                                        qint64 days, const Calendar& calendar);

// "Mon 14 Oct" with the month, "Mon 14" without, in the calendar's zone, whatever the user's
// own locale.
QString dateText(const QDateTime& date, bool withMonth, const Calendar& calendar);

// "Today", "Tomorrow" or dateText without the month.
QString dayLabel(const QDateTime& date, const QDateTime& now, const Calendar& calendar);

struct DueText {
    QString text;  // lower case: "a day late", "today", "in 5 days", ...
    bool isNear = false;  // past, today, tomorrow or the day after: the caller's warning colour
    friend bool operator==(const DueText&, const DueText&) = default;
};
// `due` is a stored date-only value (midnight UTC of the due day).
DueText dueText(const QDateTime& due, const QDateTime& now, const Calendar& calendar);

// Whole minutes of the blocks held before `now`: a block under way counts up to `now`, a block
// not yet started counts nothing.
qint64 minutesSoFar(const QList<CalendarBlock>& blocks, const QDateTime& now);

}  // namespace velmora::TaskTime
