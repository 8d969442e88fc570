#pragma once
// The vocabulary of the coach's planning. Minutes of the day count from local midnight (0 to
// 1439); lists of free time, calls and blocks are lists of intervals. The repositories need the
// state of a planning session row, the calendar the coach plans in and the clock-time texts
// ahead of the coach itself.
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

#include "foundation/enum_table.h"
#include "models/coach_texts.h"

namespace velmora {

namespace CoachPlan {

// A stretch of one day, start before end, both minutes of the day.
struct Interval {
    qint64 start = 0;
    qint64 end = 0;

    friend bool operator==(const Interval&, const Interval&) = default;
};

// Someone waiting on one of the user's tasks, before the rows are folded per task.
struct WaitRow {
    QString taskId;  // the task's UUID text
    QString name;    // who waits
    std::optional<QString> title;  // what they wait for
    QString day;     // day key by which they need it
    std::optional<qint64> at;  // minute of that day; none when only the day is known

    friend bool operator==(const WaitRow&, const WaitRow&) = default;
};

// Asked, put off, planned, turned down. Strict: any other text fails to decode.
enum class SessionStatus { shown, snoozed, planned, dismissed };
}  // namespace CoachPlan

template <>
struct EnumTable<CoachPlan::SessionStatus> {
    static constexpr std::array values{EnumCase{CoachPlan::SessionStatus::shown, "shown"},
                                       EnumCase{CoachPlan::SessionStatus::snoozed, "snoozed"},
                                       EnumCase{CoachPlan::SessionStatus::planned, "planned"},
                                       EnumCase{CoachPlan::SessionStatus::dismissed, "dismissed"}};
};

// The system's time zone when the coach first asked for it; a later change of zone while the
// app runs does not reach it, so one planning conversation never straddles two zones.
const QTimeZone& planningCalendar();

// Hour × 60 + minute of the instant in the zone.
int minutesOfDay(const QDateTime& instant, const QTimeZone& zone);

}  // namespace velmora
