#include <gtest/gtest.h>

#include "foundation/calendar.h"

namespace velmora {
namespace {

const QTimeZone& rome() {
    static const QTimeZone zone("Europe/Rome");
    return zone;
}

QDateTime utc(int y, int m, int d, int h, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc()); }

TEST(CalendarTest, WallTimesAroundSummerTimeChanges) {
    const Calendar calendar(rome());
    struct Case {
        const char* name;
        QDate day;
        QTime time;
        std::optional<QDateTime> instant;
    };
    const std::vector<Case> cases{
        {"winter", QDate(2025, 1, 10), QTime(9, 0), utc(2025, 1, 10, 8)},
        {"summer", QDate(2025, 7, 10), QTime(9, 0), utc(2025, 7, 10, 7)},
        // 02:00–03:00 does not exist on 30 March: the next existing time is 03:00 (01:00 UTC).
        {"in the gap", QDate(2025, 3, 30), QTime(2, 30), utc(2025, 3, 30, 1)},
        {"after the gap", QDate(2025, 3, 30), QTime(3, 0), utc(2025, 3, 30, 1)},
        // 02:00–03:00 happens twice on 26 October: the first one counts.
        {"repeated hour", QDate(2025, 10, 26), QTime(2, 30), utc(2025, 10, 26, 0, 30)},
        {"invalid day", QDate(), QTime(2, 30), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(calendar.date(c.day, c.time), c.instant);
    }
}

TEST(CalendarTest, StepsAndComponents) {
    const Calendar calendar(rome());
    const QDateTime jan31 = QDateTime(QDate(2025, 1, 31), QTime(18, 0), rome());
    EXPECT_EQ(calendar.adding(1, CalendarUnit::month, jan31), QDateTime(QDate(2025, 2, 28), QTime(18, 0), rome()));
    EXPECT_EQ(calendar.adding(-1, CalendarUnit::day, jan31), QDateTime(QDate(2025, 1, 30), QTime(18, 0), rome()));
    // Across the change, a day step keeps the wall-clock time (23 hours later).
    const QDateTime before = QDateTime(QDate(2025, 3, 29), QTime(18, 0), rome());
    EXPECT_EQ(before.secsTo(*calendar.adding(1, CalendarUnit::day, before)), 23 * 3600);
    EXPECT_EQ(calendar.adding(std::numeric_limits<qint64>::max(), CalendarUnit::day, jan31), std::nullopt);
    EXPECT_EQ(calendar.adding(std::numeric_limits<qint64>::min(), CalendarUnit::month, jan31), std::nullopt);
    // Hours and minutes are elapsed time: across the change an hour step moves the clock by two.
    const QDateTime beforeChange = QDateTime(QDate(2025, 3, 30), QTime(1, 30), rome());
    EXPECT_EQ(calendar.adding(1, CalendarUnit::hour, beforeChange), QDateTime(QDate(2025, 3, 30), QTime(3, 30), rome()));
    EXPECT_EQ(calendar.adding(-90, CalendarUnit::minute, jan31), QDateTime(QDate(2025, 1, 31), QTime(16, 30), rome()));
    EXPECT_EQ(calendar.adding(std::numeric_limits<qint64>::max() / 60'000, CalendarUnit::minute, jan31), std::nullopt);
    EXPECT_EQ(calendar.adding(std::numeric_limits<qint64>::min(), CalendarUnit::hour, jan31), std::nullopt);

    EXPECT_EQ(calendar.dateFromComponents(2025, 4, 31, 18), QDateTime(QDate(2025, 5, 1), QTime(18, 0), rome()));
    EXPECT_EQ(calendar.dateFromComponents(2025, 13, 1, 18), QDateTime(QDate(2026, 1, 1), QTime(18, 0), rome()));
    EXPECT_EQ(calendar.dateFromComponents(2025, 0, 1, 18), QDateTime(QDate(2024, 12, 1), QTime(18, 0), rome()));
    EXPECT_EQ(calendar.dateFromComponents(std::numeric_limits<qint64>::max(), 1, 1, 18), std::nullopt);

    EXPECT_EQ(calendar.weekday(QDateTime(QDate(2025, 3, 9), QTime(12, 0), rome())), 1);  // Sunday
    EXPECT_EQ(calendar.weekday(QDateTime(QDate(2025, 3, 8), QTime(12, 0), rome())), 7);  // Saturday
    // 23:30 UTC on a Saturday is already Sunday in Rome.
    EXPECT_EQ(calendar.weekday(utc(2025, 3, 8, 23, 30)), 1);
    EXPECT_EQ(calendar.startOfDay(utc(2025, 3, 8, 23, 30)), utc(2025, 3, 8, 23));
}

TEST(CalendarTest, ScopedCalendarIsTheCurrentOne) {
    const QTimeZone before = Calendar::current().timeZone();
    {
        ScopedCalendar scoped(Calendar(rome(), 2));
        EXPECT_EQ(Calendar::current().timeZone(), rome());
        EXPECT_EQ(Calendar::current().firstWeekday(), 2);
    }
    EXPECT_EQ(Calendar::current().timeZone(), before);
}

}  // namespace
}  // namespace velmora
