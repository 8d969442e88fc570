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

QString formatMinutesSeconds(qint64 count) {
    return QString::asprintf("%lld:%02lld", static_cast<long long>(count / 60), static_cast<long long>(count % 60));
}

}  // namespace velmora
