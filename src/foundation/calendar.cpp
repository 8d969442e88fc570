#include "foundation/calendar.h"

#include <QLocale>

#include <algorithm>
#include <atomic>
#include <limits>

namespace velmora {

namespace {
std::atomic<const Calendar*> installedCalendar{nullptr};

constexpr qint64 kDayMs = 86'400'000;
// Far beyond any calendar date QDateTime can hold (about 292 million years either way), and far
// enough from the limits of qint64 that adding a day or an offset never overflows.
constexpr qint64 kLimitMs = qint64(1) << 62;
constexpr qint64 kMaxDaySteps = 200'000'000'000;

QDateTime utcFromMs(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()); }

int sundayFirst(Qt::DayOfWeek day) { return int(day) % 7 + 1; }
}  // namespace

Calendar::Calendar(QTimeZone timeZone, int firstWeekday)
    : zone_(timeZone.isValid() ? std::move(timeZone) : QTimeZone::utc()), firstWeekday_(firstWeekday) {}

Calendar Calendar::system() {
    static const Calendar calendar(QTimeZone::systemTimeZone(), sundayFirst(QLocale::system().firstDayOfWeek()));
    return calendar;
}

Calendar Calendar::current() {
    if (const Calendar* installed = installedCalendar.load()) return *installed;
    return system();
}

void Calendar::setCurrent(const Calendar* calendar) { installedCalendar.store(calendar); }

QDate Calendar::dayOf(const QDateTime& instant) const { return instant.toTimeZone(zone_).date(); }

QTime Calendar::timeOf(const QDateTime& instant) const { return instant.toTimeZone(zone_).time(); }

int Calendar::weekday(const QDateTime& instant) const { return sundayFirst(Qt::DayOfWeek(dayOf(instant).dayOfWeek())); }

int Calendar::daysInMonth(const QDateTime& instant) const { return dayOf(instant).daysInMonth(); }

std::optional<QDateTime> Calendar::date(const QDate& day, const QTime& time) const {
    if (!day.isValid() || !time.isValid()) return std::nullopt;
    const QDateTime wall(day, time, QTimeZone::utc());
    if (!wall.isValid()) return std::nullopt;
    const qint64 wallMs = wall.toMSecsSinceEpoch();
    if (wallMs > kLimitMs || wallMs < -kLimitMs) return std::nullopt;

    const auto offsetAt = [this](qint64 utcMs) { return qint64(zone_.offsetFromUtc(utcFromMs(utcMs))) * 1000; };
    // Offsets change by less than a day at a time: the offsets a day before and a day after are
    // the only ones the wall time can have.
    const qint64 before = offsetAt(wallMs - kDayMs);
    const qint64 after = offsetAt(wallMs + kDayMs);
    std::optional<qint64> first;
    for (const qint64 offset : {before, after}) {
        const qint64 utc = wallMs - offset;
        if (offsetAt(utc) == offset && (!first || utc < *first)) first = utc;
    }
    if (first) return utcFromMs(*first);

    // A gap: the wall time lies between the last instant before the change and the change itself.
    const qint64 earliest = wallMs - std::max(before, after);
    const qint64 latest = wallMs - std::min(before, after);
    const QTimeZone::OffsetData change = zone_.nextTransition(utcFromMs(earliest));
    if (!change.atUtc.isValid()) return std::nullopt;
    const qint64 changeMs = change.atUtc.toMSecsSinceEpoch();
    if (changeMs <= earliest || changeMs > latest) return std::nullopt;
    return utcFromMs(changeMs);
}

std::optional<QDateTime> Calendar::dateFromComponents(qint64 year, qint64 month, qint64 day, int hour, int minute,
                                                      int second) const {
    if (year < std::numeric_limits<int>::min() / 2 || year > std::numeric_limits<int>::max() / 2) return std::nullopt;
    if (month < -kMaxDaySteps || month > kMaxDaySteps || day < -kMaxDaySteps || day > kMaxDaySteps)
        return std::nullopt;
    // Months beyond December carry into the year, as days beyond the month carry into the month.
    const qint64 monthIndex = month - 1;
    const qint64 carriedYears = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
    const qint64 fullYear = year + carriedYears;
    if (fullYear < std::numeric_limits<int>::min() / 2 || fullYear > std::numeric_limits<int>::max() / 2)
        return std::nullopt;
    const QDate firstOfMonth(int(fullYear), int(monthIndex - carriedYears * 12) + 1, 1);
    if (!firstOfMonth.isValid()) return std::nullopt;
    const QDate target = firstOfMonth.addDays(day - 1);
    const QTime time(hour, minute, second);
    return date(target, time);
}

QDateTime Calendar::startOfDay(const QDateTime& instant) const {
    return date(dayOf(instant), QTime(0, 0)).value_or(instant);
}

std::optional<QDateTime> Calendar::bySettingTime(int hour, int minute, int second, const QDateTime& instant) const {
    if (!instant.isValid()) return std::nullopt;
    const QTime time(hour, minute, second);
    if (!time.isValid()) return std::nullopt;
    return date(dayOf(instant), time);
}

std::optional<QDateTime> Calendar::adding(qint64 count, CalendarUnit unit, const QDateTime& instant) const {
    if (!instant.isValid()) return std::nullopt;
    if (unit == CalendarUnit::minute || unit == CalendarUnit::hour) {
        const qint64 unitMs = unit == CalendarUnit::minute ? 60'000 : 3'600'000;
        qint64 stepMs = 0;
        qint64 resultMs = 0;
        if (__builtin_mul_overflow(count, unitMs, &stepMs) ||
            __builtin_add_overflow(instant.toMSecsSinceEpoch(), stepMs, &resultMs))
            return std::nullopt;
        if (resultMs > kLimitMs || resultMs < -kLimitMs) return std::nullopt;
        return utcFromMs(resultMs);
    }
    const QDateTime local = instant.toTimeZone(zone_);
    if (unit == CalendarUnit::day) {
        if (count > kMaxDaySteps || count < -kMaxDaySteps) return std::nullopt;
        return date(local.date().addDays(count), local.time());
    }
    if (count > std::numeric_limits<int>::max() / 2 || count < std::numeric_limits<int>::min() / 2) return std::nullopt;
    return date(local.date().addMonths(int(count)), local.time());
}

ScopedCalendar::ScopedCalendar(const Calendar& calendar)
    : calendar_(calendar), previous_(installedCalendar.exchange(&calendar_)) {}

ScopedCalendar::~ScopedCalendar() { installedCalendar.store(previous_); }

}  // namespace velmora
