#include "models/team_hours.h"

namespace velmora {

const TeamHours& TeamHours::empty() {
    static const TeamHours none;
    return none;
}

std::optional<QMap<qint64, QList<WhosFree::Window>>> TeamHours::windowsByWeekday(const QUuid& person) const {
    QMap<qint64, QList<WhosFree::Window>> week;
    bool any = false;
    for (const AvailabilityRule& rule : rules) {
        if (rule.userId != person) continue;
        any = true;
        week[rule.dayOfWeek].append({rule.startMinutes, rule.endMinutes});
    }
    if (!any) return std::nullopt;
    return week;
}

QList<WhosFree::HoursOverride> TeamHours::hoursOverrides(const QUuid& person) const {
    QList<WhosFree::HoursOverride> result;
    for (const AvailabilityOverride& o : overrides)
        if (o.userId == person) result.append({o.date, o.isUnavailable, o.startMinutes, o.endMinutes});
    return result;
}

}  // namespace velmora
