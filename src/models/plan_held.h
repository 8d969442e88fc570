#pragma once
// The "plan held" record: how the backend judged the user's finished days (held, slipped, or
// saved by a freeze), the streak and the freezes left. Read only; the client never writes it.
#include <QList>
#include <QString>

#include <optional>

#include "foundation/enum_table.h"
#include "models/coding_extras.h"

namespace velmora::PlanHeld {

enum class Outcome { held, slipped, saved };

}  // namespace velmora::PlanHeld

namespace velmora {

template <>
struct EnumTable<PlanHeld::Outcome> {
    static constexpr std::array values{EnumCase{PlanHeld::Outcome::held, "held"}, EnumCase{PlanHeld::Outcome::slipped, "slipped"},
                                       EnumCase{PlanHeld::Outcome::saved, "saved"}};
};

namespace PlanHeld {

// One past day of the strip; `day` reads like 2024-05-06.
struct Day {
    QString day;
    std::optional<QString> outcome;
    std::optional<qint64> plannedMinutes;
    std::optional<qint64> freeMinutes;

    static Day fromJson(const JsonIn& in);
    friend bool operator==(const Day&, const Day&) = default;
};

struct DayToday {
    QString day;
    bool frozen = false;  // the plan is fixed and will be judged
    qint64 plannedMinutes = 0;
    std::optional<qint64> freeMinutes;
    qint64 taskCount = 0;
    qint64 doneCount = 0;

    static DayToday fromJson(const JsonIn& in);
    friend bool operator==(const DayToday&, const DayToday&) = default;
};

// The verdict on one day, shown once.
struct Result {
    QString day;
    Outcome outcome = Outcome::held;
    bool final_ = false;  // the verdict will not change
    qint64 plannedMinutes = 0;
    std::optional<qint64> freeMinutes;
    qint64 taskCount = 0;
    qint64 doneCount = 0;
    qint64 streak = 0;  // after this verdict

    static Result fromJson(const JsonIn& in);
    friend bool operator==(const Result&, const Result&) = default;
};

// Only an unreadable "today" fails the record; every other key falls back on its own.
struct Record {
    DayToday today;
    QList<Day> days;
    qint64 heldCount = 0;
    qint64 streak = 0;
    qint64 freezesLeft = 2;
    std::optional<Result> result;

    static Record fromJson(const JsonIn& in);
    friend bool operator==(const Record&, const Record&) = default;
};

}  // namespace PlanHeld
}  // namespace velmora
