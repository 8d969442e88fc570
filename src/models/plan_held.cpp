#include "models/plan_held.h"

using namespace Qt::StringLiterals;

namespace velmora::PlanHeld {

Day Day::fromJson(const JsonIn& in) {
    return {
        .day = in.required<QString>("day"_L1),
        .outcome = in.optional<QString>("outcome"_L1),
        .plannedMinutes = in.optional<qint64>("planned_minutes"_L1),
        .freeMinutes = in.optional<qint64>("free_minutes"_L1),
    };
}

DayToday DayToday::fromJson(const JsonIn& in) {
    return {
        .day = in.required<QString>("day"_L1),
        .frozen = in.required<bool>("frozen"_L1),
        .plannedMinutes = in.required<qint64>("planned_minutes"_L1),
        .freeMinutes = in.optional<qint64>("free_minutes"_L1),
        .taskCount = in.required<qint64>("task_count"_L1),
        .doneCount = in.required<qint64>("done_count"_L1),
    };
}

Result Result::fromJson(const JsonIn& in) {
    // Read in the order the keys are declared, so the first missing one is the one reported.
    Result result;
    result.day = in.required<QString>("day"_L1);
    result.outcome = in.required<Outcome>("outcome"_L1);
    result.final_ = in.required<bool>("final"_L1);
    result.streak = in.required<qint64>("streak"_L1);
    result.plannedMinutes = in.required<qint64>("planned_minutes"_L1);
    result.freeMinutes = in.optional<qint64>("free_minutes"_L1);
    result.taskCount = in.required<qint64>("task_count"_L1);
    result.doneCount = in.required<qint64>("done_count"_L1);
    return result;
}

Record Record::fromJson(const JsonIn& in) {
    Record record;
    record.today = in.required<DayToday>("today"_L1);
    record.days = in.tolerantOr<QList<Day>>("days"_L1, {});
    record.streak = in.tolerantOr<qint64>("streak"_L1, 0);
    record.result = in.tolerant<Result>("result"_L1);
    record.heldCount = in.tolerantOr<qint64>("held_count"_L1, 0);
    record.freezesLeft = in.tolerantOr<qint64>("freezes_left"_L1, 2);
    return record;
}

}  // namespace velmora::PlanHeld
