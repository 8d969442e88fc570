#include <gtest/gtest.h>

#include "capture/task_sentence_dates.h"
#include "capture_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace NaturalLanguageTask;
using test::at;

class TaskSentenceDates : public test::RomeCalendar {};

struct DateCase {
    QString text;
    QDateTime now;
    std::optional<QDateTime> date;
    std::optional<TextRange> range = std::nullopt;
    QList<TextRange> excluded = {};
};

void expectDates(const std::vector<DateCase>& cases) {
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto found = findDate(c.text, c.now, c.excluded);
        ASSERT_EQ(found.has_value(), c.date.has_value());
        if (!found) continue;
        EXPECT_EQ(found->date, *c.date);
        if (c.range) EXPECT_EQ(found->range, *c.range);
    }
}

TEST_F(TaskSentenceDates, RelativeDays) {
    const QDateTime wed = test::wednesday();
    expectDates({
        {u"domani mattina"_s, wed, at(2025, 3, 6, 9), TextRange{0, 14}},
        {u"domattina"_s, wed, at(2025, 3, 6, 9)},
        {u"domani sera"_s, wed, at(2025, 3, 6, 20)},
        {u"tomorrow night"_s, wed, at(2025, 3, 6, 20)},
        {u"tomorrow evening"_s, wed, at(2025, 3, 6, 20)},
        {u"domani"_s, wed, at(2025, 3, 6, 18)},
        // Tried before plain "tomorrow", so it wins at the same start.
        {u"call tomorrow morning"_s, wed, at(2025, 3, 6, 9), TextRange{5, 21}},
        {u"the day after tomorrow"_s, wed, at(2025, 3, 7, 18), TextRange{0, 22}},
        {u"dopodomani"_s, wed, at(2025, 3, 7, 18)},
        {u"day after tomorrow"_s, wed, at(2025, 3, 6, 18), TextRange{10, 18}},
        {u"stamattina"_s, at(2025, 3, 5, 15), at(2025, 3, 5, 9)},
        {u"stasera"_s, wed, at(2025, 3, 5, 20)},
        {u"tonight"_s, wed, at(2025, 3, 5, 20)},
        {u"oggi"_s, wed, at(2025, 3, 5, 18)},
        {u"entro oggi"_s, wed, at(2025, 3, 5, 18), TextRange{0, 10}},
        {u"in giornata"_s, wed, at(2025, 3, 5, 18)},
        {u"nothing here"_s, wed, std::nullopt},
        {QString(), wed, std::nullopt},
    });
}

TEST_F(TaskSentenceDates, WeekdaysWeeksAndMonths) {
    const QDateTime wed = test::wednesday();
    expectDates({
        {u"friday"_s, wed, at(2025, 3, 7)},
        {u"next friday"_s, wed, at(2025, 3, 14)},
        {u"venerdi prossimo"_s, wed, at(2025, 3, 14)},
        {u"prossimo venerdi"_s, wed, at(2025, 3, 14)},
        {u"this friday"_s, wed, at(2025, 3, 7)},
        {u"wednesday"_s, wed, at(2025, 3, 5)},
        {u"next wednesday"_s, wed, at(2025, 3, 12)},
        {u"domenica"_s, wed, at(2025, 3, 9)},
        // Only the caller's folding makes an accented day name readable.
        {u"venerdì"_s, wed, std::nullopt},
        {u"weekend"_s, at(2025, 3, 8, 10), at(2025, 3, 15)},
        {u"weekend"_s, at(2025, 3, 7, 10), at(2025, 3, 8)},
        {u"fine settimana"_s, wed, at(2025, 3, 8)},
        {u"next week"_s, wed, at(2025, 3, 12)},
        {u"la prossima settimana"_s, wed, at(2025, 3, 12), TextRange{0, 21}},
        {u"in 2 settimane"_s, wed, at(2025, 3, 19)},
        {u"in a month"_s, wed, at(2025, 4, 5)},
        {u"tra tre giorni"_s, wed, at(2025, 3, 8)},
        {u"fra un mese"_s, wed, at(2025, 4, 5)},
        {u"in couple days"_s, wed, at(2025, 3, 7)},
        {u"in a couple days"_s, wed, std::nullopt},
        {u"in 99999999999999999999 days"_s, wed, at(2025, 3, 6)},
        // Seven times the count overflows 64 bits: no date rather than a wrapped one.
        {u"in 2000000000000000000 weeks"_s, wed, std::nullopt},
        {u"fine mese"_s, wed, at(2025, 3, 31)},
        {u"end of the month"_s, at(2025, 3, 31, 10), at(2025, 3, 31)},
    });
}

TEST_F(TaskSentenceDates, WrittenDates) {
    const QDateTime wed = test::wednesday();
    expectDates({
        {u"5/3"_s, at(2025, 3, 10, 10), at(2026, 3, 5)},
        {u"5/3/26"_s, wed, at(2026, 3, 5)},
        {u"5.3.026"_s, wed, at(2026, 3, 5)},
        {u"31/4"_s, wed, at(2025, 5, 1)},
        {u"13/13"_s, wed, std::nullopt},
        {u"10.30"_s, wed, std::nullopt},
        {u"5 marzo 2027"_s, wed, at(2027, 3, 5)},
        {u"march 5th, 2027"_s, wed, at(2027, 3, 5)},
        {u"il 5 marzo"_s, wed, at(2025, 3, 5), TextRange{0, 10}},
        {u"3 marzo"_s, wed, at(2026, 3, 3)},
        {u"32 marzo"_s, wed, std::nullopt},
        {u"by the 20th"_s, at(2025, 3, 25, 10), at(2025, 4, 20), TextRange{0, 11}},
        {u"entro il 28"_s, wed, at(2025, 3, 28)},
        {u"by 10:30"_s, wed, std::nullopt},
        {u"by 5pm"_s, wed, std::nullopt},
        {u"call on monday"_s, wed, at(2025, 3, 10), TextRange{5, 14}},
        // A month name after the day makes it that month's day, with "entro" in the range.
        {u"entro il 5 aprile"_s, wed, at(2025, 4, 5), TextRange{0, 17}},
    });
}

TEST_F(TaskSentenceDates, ExcludedRangesAndLaterMatches) {
    const QDateTime wed = test::wednesday();
    expectDates({
        {u"alle 10.30"_s, wed, std::nullopt, std::nullopt, {{0, 10}}},
        // The rejected "10.30" does not hide the "5/3" after it.
        {u"alle 10.30 del 5/3"_s, wed, at(2025, 3, 5), TextRange{15, 18}, {{0, 10}}},
        {u"domani domani"_s, wed, at(2025, 3, 6), TextRange{7, 13}, {{0, 6}}},
        // Month-name dates are kept even where they overlap.
        {u"5 marzo"_s, wed, at(2025, 3, 5), TextRange{0, 7}, {{0, 1}}},
    });
}

TEST_F(TaskSentenceDates, SummerTimeChanges) {
    // Rome skips 02:00–03:00 on 30 March 2025 and repeats 02:00–03:00 on 26 October 2025.
    EXPECT_EQ(atHour(2, at(2025, 3, 30, 12)), QDateTime(QDate(2025, 3, 30), QTime(1, 0), QTimeZone::utc()));
    EXPECT_EQ(atHour(2, at(2025, 10, 26, 12)), QDateTime(QDate(2025, 10, 26), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(addingToDate(1, CalendarUnit::day, at(2025, 3, 29, 18)), at(2025, 3, 30, 18));
    EXPECT_EQ(addingToDate(1, CalendarUnit::month, at(2025, 1, 31, 18)), at(2025, 2, 28, 18));
    EXPECT_EQ(addingToDate(std::numeric_limits<qint64>::max(), CalendarUnit::day, at(2025, 1, 31, 18)),
              at(2025, 1, 31, 18));
    EXPECT_EQ(endOfMonth(at(2024, 2, 10, 18, 45)), at(2024, 2, 29, 18, 0));
    expectDates({{u"domani"_s, at(2025, 3, 29, 10), at(2025, 3, 30, 18)}});
}

TEST_F(TaskSentenceDates, CountWords) {
    const std::vector<std::pair<QString, qint64>> cases{
        {u"3"_s, 3}, {u"+4"_s, 4}, {u"tre"_s, 3}, {u"couple"_s, 2}, {u"Dieci"_s, 10}, {u"an"_s, 1},
        {u"99999999999999999999"_s, 1}, {u"dozen"_s, 1}, {u" 3"_s, 1},
    };
    for (const auto& [word, count] : cases) EXPECT_EQ(countFromWord(word), count) << word.toStdString();
    EXPECT_EQ(weekdayNumbers().size(), 14);
    EXPECT_EQ(monthNumbers().size(), 24);
    EXPECT_EQ(countWords().size(), 25);
}

TEST_F(TaskSentenceDates, ClockTimes) {
    struct Case {
        QString text;
        std::optional<ClockMatch> clock;
    };
    const std::vector<Case> cases{
        {u"5pm"_s, ClockMatch{17, 0, {0, 3}}},
        {u"12am"_s, ClockMatch{0, 0, {0, 4}}},
        {u"12pm"_s, ClockMatch{12, 0, {0, 4}}},
        {u"alle 17"_s, ClockMatch{17, 0, {0, 7}}},
        {u"at 5"_s, ClockMatch{5, 0, {0, 4}}},
        {u"17:30"_s, ClockMatch{17, 30, {0, 5}}},
        {u"ore 9.30"_s, ClockMatch{9, 30, {0, 8}}},
        {u"all'8"_s, ClockMatch{8, 0, {0, 5}}},
        // The meridiem after a lead word belongs to the time.
        {u"at 5:30 pm"_s, ClockMatch{17, 30, {0, 10}}},
        {u"call at 5:30pm"_s, ClockMatch{17, 30, {5, 14}}},
        // Without a lead word in the pattern, "at" stays outside the range.
        {u"at 5 pm"_s, ClockMatch{17, 0, {3, 7}}},
        {u"13pm"_s, std::nullopt},
        {u"25:00"_s, std::nullopt},
        {u"10:60"_s, std::nullopt},
        {u"at 25 or at 9"_s, ClockMatch{9, 0, {9, 13}}},
        {u"room 101"_s, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(findClockTime(c.text), c.clock);
    }
}

TEST_F(TaskSentenceDates, Labels) {
    const QDateTime day = at(2025, 3, 5, 18, 5);
    EXPECT_EQ(dateLabel(day, DetectedLang::en, false), u"Wed, Mar 5"_s);
    EXPECT_EQ(dateLabel(day, DetectedLang::en, true), u"Wed, Mar 5, 18:05"_s);
    EXPECT_EQ(dateLabel(day, DetectedLang::it, false), u"mer 5 mar"_s);
    EXPECT_EQ(dateLabel(day, DetectedLang::it, true), u"mer 5 mar, 18:05"_s);
    // The calendar's zone decides the day: 23:30 UTC is already Thursday in Rome.
    EXPECT_EQ(dateLabel(QDateTime(QDate(2025, 3, 5), QTime(23, 30), QTimeZone::utc()), DetectedLang::en, true),
              u"Thu, Mar 6, 00:30"_s);
}

}  // namespace
}  // namespace velmora
