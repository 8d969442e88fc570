#pragma once
// What the repositories need of the coach's planning vocabulary ahead of the coach itself: the
// state of a planning session row, the calendar the coach plans in, and the clock-time texts.
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include "foundation/enum_table.h"

namespace velmora {

namespace CoachPlan {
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

// count / 60, ":" and count % 60 in two digits: 545 → "9:05", 75 (seconds) → "1:15".
QString formatMinutesSeconds(qint64 count);

}  // namespace velmora
