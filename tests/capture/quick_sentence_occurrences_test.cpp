#include <gtest/gtest.h>

#include "event_sentence_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace QuickSentence;
using test::day;

class EventOccurrences : public test::RomeCalendar {
protected:
    Calendar calendar = test::romeCalendar();

    QList<QDateTime> expand(Freq freq, qint64 interval, QList<qint64> days, QDateTime first,
                            std::optional<qint64> count, std::optional<QDateTime> until = {}) {
        return occurrences(freq, interval, days, first, until, count, 400, calendar);
    }
    Facts repeating(Repeat rule, QDateTime on) {
        Facts facts;
        facts.day = std::move(on);
        facts.repeat = std::move(rule);
        return facts;
    }
};

TEST_F(EventOccurrences, ExpandsRules) {
    EXPECT_EQ(expand(Freq::daily, 1, {}, test::at(2025, 3, 5, 15), 3),
              (QList<QDateTime>{day(2025, 3, 5), day(2025, 3, 6), day(2025, 3, 7)}));
    EXPECT_TRUE(expand(Freq::daily, 1, {}, day(2025, 3, 5), 0).isEmpty());
    // Every other week counts Monday-to-Sunday weeks from the first day's week.
    EXPECT_EQ(expand(Freq::weekly, 2, {1}, day(2025, 3, 5), 3),
              (QList<QDateTime>{day(2025, 3, 17), day(2025, 3, 31), day(2025, 4, 14)}));
    EXPECT_EQ(expand(Freq::weekly, 2, {2, 0}, day(2025, 3, 4), 4),
              (QList<QDateTime>{day(2025, 3, 4), day(2025, 3, 9), day(2025, 3, 18), day(2025, 3, 23)}));
    EXPECT_EQ(expand(Freq::monthly, 1, {}, day(2025, 1, 31), 3),
              (QList<QDateTime>{day(2025, 1, 31), day(2025, 3, 31), day(2025, 5, 31)}));
    EXPECT_EQ(expand(Freq::monthly, 1, {}, day(2025, 1, 15), 40).size(), 30);  // 900 days looked at
    EXPECT_TRUE(expand(Freq::weekly, 1, {}, day(2025, 3, 5), 10).isEmpty());
    EXPECT_TRUE(expand(Freq::daily, 1, {}, day(2025, 3, 5), 10, day(2025, 3, 4)).isEmpty());
    EXPECT_EQ(expand(Freq::daily, 1, {}, day(2025, 3, 5), std::nullopt, day(2025, 3, 7)).size(), 3);
    EXPECT_EQ(expand(Freq::daily, 3, {}, day(2025, 3, 5), 2), (QList<QDateTime>{day(2025, 3, 5), day(2025, 3, 8)}));
    // An interval below 1 (no reader makes one) is every period, not a division by zero.
    EXPECT_EQ(expand(Freq::daily, 0, {}, day(2025, 3, 5), 2), (QList<QDateTime>{day(2025, 3, 5), day(2025, 3, 6)}));
    EXPECT_EQ(expand(Freq::monthly, -3, {}, day(2025, 3, 5), 2), (QList<QDateTime>{day(2025, 3, 5), day(2025, 4, 5)}));
    // Days stay at their start across the change to summer time (30 March in Rome).
    EXPECT_EQ(expand(Freq::daily, 1, {}, day(2025, 3, 29), 3).last(), day(2025, 3, 31));
}

TEST_F(EventOccurrences, DaysOfFacts) {
    const QDateTime monday = day(2025, 3, 3);
    const QList<QDateTime> daily = occurrenceDays(repeating({Freq::daily, 1, {}}, monday), calendar);
    EXPECT_EQ(daily.size(), 365);
    EXPECT_EQ(daily.first(), monday);
    EXPECT_EQ(daily.last(), day(2026, 3, 2));
    EXPECT_EQ(occurrenceDays(repeating({Freq::weekly, 1, {1, 3}}, monday), calendar).size(), 105);

    Facts once;
    once.day = monday;
    EXPECT_EQ(occurrenceDays(once, calendar), QList<QDateTime>{monday});
    EXPECT_EQ(occurrenceDays(repeating({Freq::weekly, 1, {}}, monday), calendar), QList<QDateTime>{monday});
    Facts counted = repeating({Freq::daily, 1, {}}, monday);
    counted.count = 0;
    EXPECT_EQ(occurrenceDays(counted, calendar), QList<QDateTime>{monday});
    counted.count = 500;
    EXPECT_EQ(occurrenceDays(counted, calendar).size(), 500);  // a count passes the limit of 400
    Facts ended = repeating({Freq::daily, 1, {}}, monday);
    ended.until = day(2025, 3, 1);
    EXPECT_EQ(occurrenceDays(ended, calendar), QList<QDateTime>{monday});
}

TEST_F(EventOccurrences, WeekStarts) {
    EXPECT_EQ(weekStart(test::at(2025, 3, 3, 15), calendar), day(2025, 3, 3));
    EXPECT_EQ(weekStart(test::at(2025, 3, 4, 15), calendar), day(2025, 3, 3));
    EXPECT_EQ(weekStart(test::at(2025, 3, 9, 23), calendar), day(2025, 3, 3));
}

}  // namespace
}  // namespace velmora
