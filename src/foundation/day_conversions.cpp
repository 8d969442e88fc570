#include "foundation/day_conversions.h"

namespace velmora {

QString DayFormatter::format(const QDateTime& instant) const {
    if (!instant.isValid()) return {};
    // QDate::toString with a format is locale-independent and uses the calendar year.
    return instant.toTimeZone(zone_).date().toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QDateTime> DayFormatter::parse(QStringView text) const {
    if (text.size() < 8 || text.size() > 10) return std::nullopt;
    const QDate date = QDate::fromString(text.toString(), QStringLiteral("yyyy-M-d"));
    if (!date.isValid()) return std::nullopt;
    return date.startOfDay(zone_);
}

DayFormatter makeDayFormatter(const QTimeZone& zone) { return DayFormatter(zone); }

const DayFormatter& utcDayFormatter() {
    static const DayFormatter formatter(QTimeZone::utc());
    return formatter;
}

QDateTime utcDayToLocalMidnight(const QDateTime& storedDay, const QTimeZone& userZone) {
    if (!storedDay.isValid()) return storedDay;
    // startOfDay also finds the first instant where a clock change skips local midnight.
    const QDateTime local = storedDay.toUTC().date().startOfDay(userZone);
    return local.isValid() ? local : storedDay;
}

QDateTime localDayToUtcMidnight(const QDateTime& instant, const QTimeZone& zone) {
    const auto day = utcDayFormatter().parse(makeDayFormatter(zone).format(instant));
    return day ? *day : instant;
}

}  // namespace velmora
