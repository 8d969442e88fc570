#pragma once
// Times of day and days with their time as the calendar screens and the capture box write them:
// "9:05", "14:30"; "Today 9:05", "Tomorrow 14:30", "Wed 9:05". Always English, 24-hour clock.
#include <QDateTime>
#include <QLocale>
#include <QString>

#include "foundation/calendar.h"

namespace velmora {

// Hour without a leading zero, a colon, two-digit minutes, read in the calendar's zone.
QString clockText(const QDateTime& instant, const Calendar& calendar);
// "Today " / "Tomorrow " (relative to `now`'s day) or the English three-letter weekday and a
// blank, then clockText.
QString dayClockText(const QDateTime& instant, const QDateTime& now, const Calendar& calendar);

// The hour times 60 plus the minute of an instant, read in the calendar's zone.
qint64 minuteOfDay(const QDateTime& instant, const Calendar& calendar);

// A length: "45m" up to 59 minutes (zero and negatives too), "1h", "1h 30m".
QString minutesShortText(qint64 minutes);

// A stored planned day (midnight UTC of the day): "today", "tomorrow", "yesterday", or the
// abbreviated weekday, day and month in `locale`.
QString plannedDayText(const QDateTime& day, const QDateTime& now, const Calendar& calendar,
                       const QLocale& locale = QLocale::system());

// An English description of `instant` seen from `now`: "yesterday", "3 hours ago", "in 2 days",
// "now". The one relative text of tooltips.
QString relativeTimeText(const QDateTime& instant, const QDateTime& now);

}  // namespace velmora
