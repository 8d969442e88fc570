#include "foundation/day_conversions.h"

#include <gtest/gtest.h>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); }
const QTimeZone west5(-5 * 3600);
const QTimeZone east9(9 * 3600);
}  // namespace

TEST(DayConversions, StoredDayToLocalMidnight) {
    struct Case {
        QDateTime stored;
        QTimeZone zone;
        QDateTime expected;
    };
    const Case cases[] = {
        {utc(2025, 3, 7), west5, utc(2025, 3, 7, 5)},
        {utc(2025, 3, 7), east9, utc(2025, 3, 6, 15)},
        // The day is taken in UTC even when the instant is already the next day locally.
        {utc(2025, 3, 7, 23, 30), east9, utc(2025, 3, 6, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(utcDayToLocalMidnight(c.stored, c.zone), c.expected);
    }
}

TEST(DayConversions, LocalDayToStoredDay) {
    EXPECT_EQ(localDayToUtcMidnight(utc(2025, 3, 8, 2), west5), utc(2025, 3, 7));   // 21:00 on the 7th locally
    EXPECT_EQ(localDayToUtcMidnight(utc(2025, 3, 6, 23), east9), utc(2025, 3, 7));  // 08:00 on the 7th locally
}

TEST(DayConversions, DaylightSavingDaysAndRoundTrips) {
    const QTimeZone newYork("America/New_York");
    const QTimeZone santiago("America/Santiago");  // skips local midnight when clocks go forward
    ASSERT_TRUE(newYork.isValid());
    // 9 March 2025 is 23 hours long in New York.
    for (int hour : {5, 12, 27}) {
        SCOPED_TRACE(hour);
        EXPECT_EQ(localDayToUtcMidnight(utc(2025, 3, 9).addSecs(hour * 3600), newYork), utc(2025, 3, 9));
    }
    if (santiago.isValid()) {
        const QDateTime first = utcDayToLocalMidnight(utc(2024, 9, 8), santiago);
        EXPECT_EQ(first.toTimeZone(santiago).date(), QDate(2024, 9, 8));
        EXPECT_EQ(first.toTimeZone(santiago).time(), QTime(1, 0));
    }
    for (const QTimeZone& zone : {west5, east9, newYork}) {
        const QDateTime stored = utc(2025, 11, 2);
        EXPECT_EQ(localDayToUtcMidnight(utcDayToLocalMidnight(stored, zone), zone), stored);
        const QDateTime local = utc(2025, 11, 2, 17, 45);
        EXPECT_EQ(utcDayToLocalMidnight(localDayToUtcMidnight(local, zone), zone), local.toTimeZone(zone).date().startOfDay(zone));
    }
}

TEST(DayConversions, FormatterWritesCalendarYearInWesternDigits) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    EXPECT_EQ(utcDayFormatter().format(utc(2025, 3, 7, 12)), u"2025-03-07"_s);
    QLocale::setDefault(previous);
    EXPECT_EQ(utcDayFormatter().format(utc(2024, 12, 31)), u"2024-12-31"_s);
    EXPECT_EQ(makeDayFormatter(east9).format(utc(2024, 12, 31, 20)), u"2025-01-01"_s);
    EXPECT_EQ(makeDayFormatter(west5).parse(u"2025-03-07"), utc(2025, 3, 7, 5));
    EXPECT_EQ(utcDayFormatter().parse(u"07/03/2025"), std::nullopt);
}
