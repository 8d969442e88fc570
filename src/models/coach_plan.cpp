#include "models/coach_plan.h"

namespace velmora {

const QTimeZone& planningCalendar() {
    static const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone;
}

int minutesOfDay(const QDateTime& instant, const QTimeZone& zone) {
    const QTime time = instant.toTimeZone(zone).time();
    return time.hour() * 60 + time.minute();
}

}  // namespace velmora
