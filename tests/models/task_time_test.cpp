#include "models/task_time.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace velmora {
namespace {

QDateTime at(const QTimeZone& zone, int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), zone);
}

TEST(TaskTimeLabels, DateTextIsBritishInTheCalendarsZone) {
    const Calendar london(QTimeZone("Europe/London"));
    const QDateTime monday = at(london.timeZone(), 2024, 10, 14, 12);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_EQ(TaskTime::dateText(monday, true, london), u"Mon 14 Oct");
    EXPECT_EQ(TaskTime::dateText(monday, false, london), u"Mon 14");
    QLocale::setDefault(QLocale::c());
    // Late evening in UTC is already the next day further east.
    const Calendar tokyo(QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(TaskTime::dateText(at(QTimeZone::utc(), 2024, 10, 14, 22), false, tokyo), u"Tue 15");
}

TEST(TaskTimeLabels, DayLabel) {
    const Calendar calendar(QTimeZone("Europe/Rome"));
    const QTimeZone& zone = calendar.timeZone();
    const QDateTime now = at(zone, 2024, 10, 14, 10);
    EXPECT_EQ(TaskTime::dayLabel(at(zone, 2024, 10, 14, 23), now, calendar), u"Today");
    EXPECT_EQ(TaskTime::dayLabel(at(zone, 2024, 10, 15, 0), now, calendar), u"Tomorrow");
    EXPECT_EQ(TaskTime::dayLabel(at(zone, 2024, 10, 16, 9), now, calendar), u"Wed 16");
    EXPECT_EQ(TaskTime::dayLabel(at(zone, 2024, 10, 13, 9), now, calendar), u"Sun 13");
}

TEST(TaskTimeLabels, DueTextCountsCalendarDays) {
    const Calendar calendar(QTimeZone("America/New_York"));
    const QDateTime now = at(calendar.timeZone(), 2024, 10, 14, 23, 59);
    const auto due = [](int day) { return at(QTimeZone::utc(), 2024, 10, day); };
    const struct {
        int day;
        const char16_t* text;
        bool near;
    } cases[] = {
        {11, u"3 days late", true}, {13, u"a day late", true}, {14, u"today", true}, {15, u"tomorrow", true},
        {16, u"in 2 days", true},   {17, u"in 3 days", false}, {19, u"in 5 days", false},
    };
    for (const auto& c : cases) {
        const TaskTime::DueText result = TaskTime::dueText(due(c.day), now, calendar);
        EXPECT_EQ(result.text, QString::fromUtf16(c.text)) << c.day;
        EXPECT_EQ(result.isNear, c.near) << c.day;
    }
}

TEST(TaskTimeLabels, MinutesSoFar) {
    const QTimeZone zone = QTimeZone::utc();
    const auto block = [&](QDateTime start, QDateTime end) {
        CalendarBlock b;
        b.startTime = start;
        b.endTime = end;
        return b;
    };
    const CalendarBlock nineToTen = block(at(zone, 2024, 1, 1, 9), at(zone, 2024, 1, 1, 10));
    EXPECT_EQ(TaskTime::minutesSoFar({}, at(zone, 2024, 1, 1, 9)), 0);
    EXPECT_EQ(TaskTime::minutesSoFar({nineToTen}, at(zone, 2024, 1, 1, 9, 40)), 40);
    EXPECT_EQ(TaskTime::minutesSoFar({nineToTen}, at(zone, 2024, 1, 1, 11)), 60);
    EXPECT_EQ(TaskTime::minutesSoFar({block(at(zone, 2024, 1, 1, 12), at(zone, 2024, 1, 1, 13))},
                                     at(zone, 2024, 1, 1, 11)),
              0);
    EXPECT_EQ(TaskTime::minutesSoFar({block(at(zone, 2024, 1, 1, 8), at(zone, 2024, 1, 1, 8, 0, 30)), nineToTen},
                                     at(zone, 2024, 1, 1, 11)),
              60);
}

}  // namespace
}  // namespace velmora
