#include "models/free_slots.h"

#include <algorithm>

namespace velmora::FreeSlots {

QList<Interval> merge(QList<Interval> intervals) {
    intervals.removeIf([](const Interval& i) { return !(i.end > i.start); });
    std::stable_sort(intervals.begin(), intervals.end(), [](const Interval& a, const Interval& b) { return a.start < b.start; });
    QList<Interval> merged;
    for (const Interval& interval : intervals) {
        if (!merged.isEmpty() && !(interval.start > merged.back().end)) {
            merged.back().end = std::max(merged.back().end, interval.end);
        } else {
            merged.append(interval);
        }
    }
    return merged;
}

QList<Interval> workingHours(const QList<AvailabilityRule>& rules, const QDateTime& date, const Calendar& calendar) {
    const int weekdayIndex = calendar.weekday(date) - 1;
    const QDateTime dayStart = calendar.startOfDay(date);
    QList<Interval> windows;
    bool matched = false;
    for (const AvailabilityRule& rule : rules) {
        if (rule.dayOfWeek != weekdayIndex) continue;
        matched = true;
        windows.append({dayStart.addSecs(rule.startMinutes * 60), dayStart.addSecs(rule.endMinutes * 60)});
    }
    if (matched) return merge(std::move(windows));
    if (weekdayIndex >= 1 && weekdayIndex <= 5) return {{dayStart.addSecs(32'400), dayStart.addSecs(64'800)}};
    return {};
}

}  // namespace velmora::FreeSlots
