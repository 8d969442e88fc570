#pragma once
// Times of day and days with their time as the calendar screens and the capture box write them:
// "9:05", "14:30"; "Today 9:05", "Tomorrow 14:30", "Wed 9:05". Always English, 24-hour clock.
#include <QDateTime>
#include <QString>

#include "foundation/calendar.h"

namespace velmora {

// Hour without a leading zero, a colon, two-digit minutes, read in the calendar's zone.
QString clockText(const QDateTime& instant, const Calendar& calendar);
// "Today " / "Tomorrow " (relative to `now`'s day) or the English three-letter weekday and a
// blank, then clockText.
QString dayClockText(const QDateTime& instant, const QDateTime& now, const Calendar& calendar);

}  // namespace velmora
