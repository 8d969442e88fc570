#pragma once
// Free-time arithmetic shared by everything that looks for time: half-open spans of time and a
// day's working windows from a person's weekly rules.
#include <QDateTime>
#include <QList>

#include "foundation/calendar.h"
#include "models/availability.h"

namespace velmora::FreeSlots {

// From `start` up to, not including, `end`; empty when `end` is not after `start`.
struct Interval {
    QDateTime start;
    QDateTime end;

    friend bool operator==(const Interval&, const Interval&) = default;
};

// Non-empty intervals sorted by start (stable), overlapping or touching ones joined.
QList<Interval> merge(QList<Interval> intervals);

// The working windows of the day that holds `date`: the rules of that weekday (minutes added as
// elapsed time to the start of the day), merged; with no rule for the weekday, 09:00 to 18:00 on
// Monday to Friday and nothing at the weekend.
QList<Interval> workingHours(const QList<AvailabilityRule>& rules, const QDateTime& date, const Calendar& calendar);

}  // namespace velmora::FreeSlots
