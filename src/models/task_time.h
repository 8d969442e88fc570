#pragma once
// The short texts of the task sheet and its pickers: a weekday-and-day text in a fixed British
// English form, a relative day label, the distance to a due day, and the minutes of a task's
// blocks already held. No state, no settings, no I/O: every result follows from the arguments.
#include <QDateTime>
#include <QList>
#include <QString>

#include "foundation/calendar.h"
#include "models/calendar_block.h"

namespace velmora::TaskTime {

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
