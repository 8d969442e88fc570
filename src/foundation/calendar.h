#pragma once
// "The current calendar": the Gregorian calendar in the user's time zone, with the user's first
// weekday. Everything that computes days, weekdays or wall-clock times takes it from here, so
// tests install a zone of their choice (ScopedCalendar) instead of depending on the machine's.
//
// Wall-clock times that do not exist (the hour skipped when clocks go forward) resolve to the
// next existing time, the end of the gap; times that happen twice (the hour repeated when clocks
// go back) resolve to the first of the two.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

#include <optional>

namespace velmora {

enum class CalendarUnit { minute, hour, day, month };

class Calendar {
public:
    // firstWeekday: 1 for Sunday up to 7 for Saturday.
    explicit Calendar(QTimeZone timeZone, int firstWeekday = 1);

    // The machine's time zone (read once per process) and the system locale's first weekday.
    static Calendar system();
    // The calendar a test installed, else the system one. Safe from any thread.
    static Calendar current();
    static void setCurrent(const Calendar* calendar);  // nullptr restores the system calendar

    const QTimeZone& timeZone() const { return zone_; }
    int firstWeekday() const { return firstWeekday_; }

    QDate dayOf(const QDateTime& instant) const;
    QTime timeOf(const QDateTime& instant) const;
    // 1 for Sunday up to 7 for Saturday, whatever the first weekday.
    int weekday(const QDateTime& instant) const;
    int daysInMonth(const QDateTime& instant) const;

    // The instant (in UTC) of a wall-clock time in this calendar's zone; none when it cannot be
    // represented.
    std::optional<QDateTime> date(const QDate& day, const QTime& time) const;
    // Year, month and day as written, rolled over leniently: day 31 of April is 1 May, month 13
    // is January of the next year.
    std::optional<QDateTime> dateFromComponents(qint64 year, qint64 month, qint64 day, int hour, int minute = 0,
                                                int second = 0) const;
    // The first instant of the instant's day (midnight, or the first time after a gap there).
    QDateTime startOfDay(const QDateTime& instant) const;
    // The same day at the given wall-clock time.
    std::optional<QDateTime> bySettingTime(int hour, int minute, int second, const QDateTime& instant) const;
    // Calendar steps: the same wall-clock time count days or months later (a month step keeps
    // the day, or the month's last day when the month is shorter); minutes and hours are elapsed
    // time, so a step across a change of the clocks keeps the length it names. None on overflow.
    std::optional<QDateTime> adding(qint64 count, CalendarUnit unit, const QDateTime& instant) const;

private:
    QTimeZone zone_;
    int firstWeekday_;
};

// Installs a calendar as the current one for its lifetime, then restores the previous one.
class ScopedCalendar {
public:
    explicit ScopedCalendar(const Calendar& calendar);
    ~ScopedCalendar();
    ScopedCalendar(const ScopedCalendar&) = delete;
    ScopedCalendar& operator=(const ScopedCalendar&) = delete;

private:
    Calendar calendar_;
    const Calendar* previous_;
};

}  // namespace velmora
