#include <algorithm>

#include "models/task_time.h"

namespace velmora::TaskTime {

namespace {

constexpr qint64 quarterSeconds = 900;

// Rounded up to the next quarter hour counted from the start of its day.
QDateTime upToQuarter(const QDateTime& instant, const Calendar& calendar) {
    const QDateTime dayStart = calendar.startOfDay(instant);
    const qint64 seconds = dayStart.secsTo(instant);
    const qint64 quarters = seconds / quarterSeconds + (seconds % quarterSeconds > 0 ? 1 : 0);
    return dayStart.addSecs(quarters * quarterSeconds);
}

}  // namespace

std::optional<CalendarBlock> nextBlock(const QList<CalendarBlock>& blocks, const QDateTime& now) {
    const CalendarBlock* best = nullptr;
    for (const CalendarBlock& block : blocks) {
        if (!(block.endTime > now)) continue;
        if (!best || block.startTime < best->startTime) best = &block;
    }
    if (!best) return std::nullopt;
    return *best;
}

std::optional<QDateTime> firstFreeStart(qint64 minutes, const QList<FreeSlots::Interval>& busy, const QDateTime& from,
                                        qint64 days, const Calendar& calendar) {
    // A length beyond a week cannot fit a working window anyway; the cap keeps the seconds in range.
    const qint64 lengthSeconds = std::clamp<qint64>(minutes, 15, 7 * 24 * 60) * 60;
    const QList<FreeSlots::Interval> merged = FreeSlots::merge(busy);
    const QDateTime base = calendar.startOfDay(from);
    const QDate fromDay = calendar.dayOf(from);
    for (qint64 index = 0; index < days; ++index) {
        const auto day = calendar.adding(index, CalendarUnit::day, base);
        if (!day) continue;
        const QDateTime opening = calendar.bySettingTime(9, 0, 0, *day).value_or(*day);
        const QDateTime closing = calendar.bySettingTime(19, 0, 0, *day).value_or(*day);
        const QDateTime start = (calendar.dayOf(*day) == fromDay && from >= opening) ? from : opening;
        if (!(start < closing)) continue;
        QDateTime cursor = upToQuarter(start, calendar);
        for (const FreeSlots::Interval& interval : merged) {
            if (cursor < interval.end && cursor.addSecs(lengthSeconds) > interval.start)
                cursor = upToQuarter(interval.end, calendar);
        }
        if (cursor.addSecs(lengthSeconds) <= closing) return cursor;
    }
    return std::nullopt;
}

}  // namespace velmora::TaskTime
