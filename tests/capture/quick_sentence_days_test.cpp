#include <gtest/gtest.h>

#include "event_sentence_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace QuickSentence;
using test::day;

TEST(EventDayWords, TablesAndFragments) {
    EXPECT_EQ(weekdayWords().size(), 43);
    EXPECT_EQ(weekdayWords().value(u"mar"_s), 2);
    EXPECT_EQ(monthWords().value(u"mar"_s), 2);
    EXPECT_EQ(weekdayWords().value(u"fridays"_s), 5);
    EXPECT_EQ(weekdayWords().value(u"venerdì"_s), 5);
    EXPECT_EQ(weekdayWords().value(u"venerdi"_s), 5);
    EXPECT_FALSE(weekdayWords().contains(u"sabatos"_s));
    // Longest first, escaped: a word never loses to its own prefix.
    EXPECT_TRUE(relativeDayAlternation().startsWith(u"day\\ after\\ tomorrow|"_s));
    EXPECT_LT(weekdayAlternation().indexOf(u"tuesdays"_s), weekdayAlternation().indexOf(u"|tue|"_s));
}

TEST(EventDayPhrase, ReadsDaysFromTheStartOfToday) {
    struct Case {
        QString phrase;
        QDateTime base;
        std::optional<QDateTime> expected;
    };
    const QDateTime friday = day(2025, 3, 7);
    const QDateTime saturday = day(2025, 3, 8);
    const QDateTime monday = day(2025, 3, 10);
    const QDateTime tuesday = day(2025, 3, 11);
    const std::vector<Case> cases{
        {u"friday"_s, friday, friday},
        {u"this friday"_s, friday, friday},
        {u"ven"_s, friday, friday},
        {u"next friday"_s, friday, day(2025, 3, 14)},
        {u"prossimo venerdì"_s, friday, day(2025, 3, 14)},
        {u"PROSSIMA venerdi"_s, friday, day(2025, 3, 14)},
        {u"venerdì prossimo"_s, friday, std::nullopt},
        {u"friday"_s, saturday, day(2025, 3, 14)},
        {u"next friday"_s, saturday, day(2025, 3, 14)},
        {u"next friday"_s, monday, day(2025, 3, 14)},
        {u"mar"_s, monday, tuesday},
        {u"mar"_s, tuesday, tuesday},
        {u"mar 3"_s, day(2025, 2, 1), day(2025, 3, 3)},
        {u"3 mar"_s, day(2025, 2, 1), day(2025, 3, 3)},
        {u"  Day  After\n  Tomorrow "_s, monday, day(2025, 3, 12)},
        {u"tonight"_s, monday, monday},
        {u"stasera"_s, monday, monday},
        {u"tmrw"_s, monday, tuesday},
        {u"mondays"_s, saturday, monday},
        {u"25/12"_s, day(2025, 12, 25), day(2025, 12, 25)},
        {u"25.12"_s, day(2025, 3, 1), day(2025, 12, 25)},
        {u"25/12"_s, day(2025, 12, 26), day(2026, 12, 25)},
        {u"12/25"_s, monday, std::nullopt},
        {u"31/4"_s, monday, std::nullopt},
        {u"29/2"_s, day(2024, 1, 10), day(2024, 2, 29)},
        {u"29/2"_s, day(2024, 3, 1), std::nullopt},  // 2025 has none, and the date has passed
        {u"29/2"_s, day(2027, 3, 1), std::nullopt},  // passed, though 2028 has one
        {u"0/5"_s, monday, std::nullopt},
        {u"5/0"_s, monday, std::nullopt},
        {u"5/13"_s, monday, std::nullopt},
        {u"dic. 5"_s, monday, std::nullopt},
        {u"dicembre 5"_s, monday, day(2025, 12, 5)},
        {u"5 dicembre"_s, monday, day(2025, 12, 5)},
        {u"dec 5"_s, monday, day(2025, 12, 5)},
        {u"32 dec"_s, monday, std::nullopt},
        {u"5/3/2026"_s, monday, std::nullopt},
        {u"next"_s, monday, std::nullopt},
        {u"this"_s, monday, std::nullopt},
        {QString(), monday, std::nullopt},
    };
    const Calendar calendar = test::romeCalendar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase.toStdString() + " from " + c.base.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(dayPhrase(c.phrase, c.base, calendar), c.expected);
    }
}

TEST(EventDayPhrase, QuickDays) {
    const Calendar calendar = test::romeCalendar();
    EXPECT_EQ(dateOf(QuickDay::today, test::at(2025, 3, 5, 23, 30), calendar), day(2025, 3, 5));
    EXPECT_EQ(dateOf(QuickDay::tomorrow, test::at(2025, 3, 29, 12), calendar), day(2025, 3, 30));
    EXPECT_EQ(dateOf(QuickDay::nextWeek, test::at(2025, 3, 10, 9), calendar), day(2025, 3, 17));  // a Monday
    EXPECT_EQ(dateOf(QuickDay::nextWeek, test::at(2025, 3, 9, 9), calendar), day(2025, 3, 10));   // a Sunday
    EXPECT_EQ(dateOf(QuickDay::nextWeek, test::at(2025, 3, 5, 9), calendar), day(2025, 3, 10));
    EXPECT_EQ(allCases<QuickDay>().size(), 3u);
    EXPECT_EQ(rawValue(QuickDay::nextWeek), "nextWeek"_L1);
}

}  // namespace
}  // namespace velmora
