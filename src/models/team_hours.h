#pragma once
// When teammates work: their weekly windows and one-day exceptions, loaded together, with the
// who's-free view of one person's share.
#include <QList>
#include <QMap>
#include <QUuid>

#include <optional>

#include "models/availability.h"
#include "models/whos_free.h"

namespace velmora {

struct TeamHours {
    QList<AvailabilityRule> rules;
    QList<AvailabilityOverride> overrides;

    static const TeamHours& empty();

    // Weekday (0 = Sunday) → the person's windows in stored order; none when the person has no
    // rule at all, so the caller falls back to its default week.
    std::optional<QMap<qint64, QList<WhosFree::Window>>> windowsByWeekday(const QUuid& person) const;
    // The person's overrides in stored order.
    QList<WhosFree::HoursOverride> hoursOverrides(const QUuid& person) const;

    friend bool operator==(const TeamHours&, const TeamHours&) = default;
};

}  // namespace velmora
