// The first free stretch of the week, the next block and the short length text.
#include <gtest/gtest.h>

#include "models/clock_text.h"
#include "models/task_time.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const Calendar rome(QTimeZone("Europe/Rome"));

QDateTime at(int d, int h, int mi = 0, int mo = 10, int y = 2025) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), rome.timeZone());
}
FreeSlots::Interval span(const QDateTime& a, const QDateTime& b) { return {a, b}; }

TEST(FirstFreeStart, Table) {
    // Wednesday 15 October 2025 in Rome.
    const struct {
        QDateTime from;
        qint64 minutes;
        QList<FreeSlots::Interval> busy;
        std::optional<QDateTime> expected;
    } cases[] = {
        {at(15, 10, 7), 60, {}, at(15, 10, 15)},
        {at(15, 7, 30), 60, {}, at(15, 9)},
        {at(15, 18, 30), 60, {}, at(16, 9)},
        {at(15, 18, 0), 60, {}, at(15, 18)},  // ending at 19:00 fits
        {at(15, 19, 30), 60, {}, at(16, 9)},
        // 5 minutes is searched as 15; a stretch ending 11:05 moves the cursor to 11:15.
        {at(15, 11, 0), 5, {span(at(15, 10, 50), at(15, 11, 5))}, at(15, 11, 15)},
        {at(15, 11, 0), 20, {span(at(15, 11, 20), at(15, 12))}, at(15, 11)},
        {at(15, 11, 0), 21, {span(at(15, 11, 20), at(15, 12))}, at(15, 12)},
        // Touching and overlapping stretches are one.
        {at(15, 9), 60, {span(at(15, 9), at(15, 10)), span(at(15, 10), at(15, 10, 40)), span(at(15, 10, 30), at(15, 11))}, at(15, 11)},
        // An interval ending exactly at the cursor, or starting at its end, does not collide.
        {at(15, 10), 60, {span(at(15, 9), at(15, 10)), span(at(15, 11), at(15, 12))}, at(15, 10)},
        // The whole week busy: none.
        {at(15, 9), 60, {span(at(14, 0), at(23, 0))}, std::nullopt},
        // Too long for any working window.
        {at(15, 9), 11 * 60, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TaskTime::firstFreeStart(c.minutes, c.busy, c.from, 7, rome), c.expected)
            << c.from.toString(Qt::ISODate).toStdString() << " " << c.minutes;
    }
    EXPECT_EQ(TaskTime::firstFreeStart(60, {}, at(15, 9), 0, rome), std::nullopt);
    // A length too large for 64-bit seconds finds nothing instead of wrapping.
    EXPECT_EQ(TaskTime::firstFreeStart(std::numeric_limits<qint64>::max(), {}, at(15, 9), 7, rome), std::nullopt);
}

TEST(FirstFreeStart, AddsCalendarDaysAcrossTheClockChange) {
    // Clocks go back on Sunday 26 October 2025: the days after still open at 09:00 local.
    const QList<FreeSlots::Interval> busy{span(at(25, 0), at(26, 23, 59))};
    EXPECT_EQ(TaskTime::firstFreeStart(60, busy, at(25, 8), 7, rome), at(27, 9));
}

CalendarBlock block(int startHour, int endHour, int n) {
    CalendarBlock b;
    b.id = QUuid::fromString(u"{00000000-0000-4000-8000-00000000000%1}"_s.arg(n));
    b.startTime = at(15, startHour);
    b.endTime = at(15, endHour);
    return b;
}

TEST(NextBlock, PicksTheEarliestNotEnded) {
    const QDateTime now = at(15, 10);
    EXPECT_FALSE(TaskTime::nextBlock({}, now));
    EXPECT_FALSE(TaskTime::nextBlock({block(8, 9, 1), block(9, 10, 2)}, now));  // ended exactly at now
    EXPECT_EQ(TaskTime::nextBlock({block(12, 13, 1), block(9, 11, 2)}, now)->id, block(9, 11, 2).id);
    EXPECT_EQ(TaskTime::nextBlock({block(12, 13, 1), block(12, 14, 2)}, now)->id, block(12, 13, 1).id);
}

TEST(ClockTexts, MinutesShortAndRelative) {
    const struct {
        qint64 minutes;
        const char16_t* text;
    } lengths[] = {{0, u"0m"}, {-5, u"-5m"}, {45, u"45m"}, {60, u"1h"}, {90, u"1h 30m"}, {240, u"4h"}, {75, u"1h 15m"}};
    for (const auto& c : lengths) EXPECT_EQ(minutesShortText(c.minutes), QString::fromUtf16(c.text));

    const QDateTime now = at(15, 14);
    EXPECT_EQ(relativeTimeText(now.addSecs(-3 * 3600), now), u"3 hours ago"_s);
    EXPECT_EQ(relativeTimeText(now.addDays(-1), now), u"yesterday"_s);
    EXPECT_EQ(relativeTimeText(now.addSecs(-5 * 60), now), u"5 minutes ago"_s);
    EXPECT_EQ(relativeTimeText(now.addDays(2), now), u"in 2 days"_s);
}

}  // namespace
}  // namespace velmora
