#include "models/day_key.h"

namespace velmora {

QString dayKeyString(const QDateTime& instant, const QTimeZone& zone) {
    const QDate day = instant.toTimeZone(zone).date();
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

}  // namespace velmora
