#pragma once
// The vocabulary of the coach's planning. Minutes of the day count from local midnight (0 to
// 1439); lists of free time, calls and blocks are lists of intervals.
#include <QtGlobal>

namespace velmora {

namespace CoachPlan {

// A stretch of one day, start before end, both minutes of the day.
struct Interval {
    qint64 start = 0;
    qint64 end = 0;

    friend bool operator==(const Interval&, const Interval&) = default;
};

}  // namespace CoachPlan

}  // namespace velmora
