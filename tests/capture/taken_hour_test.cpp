// The taken-hour check (free starts, choices for one dated item, clashes and moves of a list)
// and its texts, on Monday 10 March 2025 in Rome (no clock change that week).
#include <gtest/gtest.h>

#include "capture/taken_hour.h"
#include "capture_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QDateTime mon(int hour, int minute = 0) { return test::at(2025, 3, 10, hour, minute); }
QDateTime day(int dayOfMonth, int hour, int minute = 0) { return test::at(2025, 3, dayOfMonth, hour, minute); }

const QUuid ann = test::id(1);
const QUuid bo = test::id(2);

ConnectedEvents::Busy busy(QString title, QDateTime start, QDateTime end) {
    return {u"e-"_s + title, std::move(title), std::move(start), std::move(end)};
}

QList<FreeSlots::Interval> intervals(std::initializer_list<std::pair<QDateTime, QDateTime>> spans) {
    QList<FreeSlots::Interval> out;
    for (const auto& [start, end] : spans) out.append({start, end});
    return out;
}

// Busy from midnight to midnight on the asked day and each of the seven after it.
QList<FreeSlots::Interval> wholeWeekTaken() {
    return intervals({{day(10, 0), day(18, 0)}});
}

struct TakenHourTest : test::RomeCalendar {
    Calendar calendar = Calendar::current();
};

TEST_F(TakenHourTest, FirstFreeStart) {
    struct Case {
        const char* what;
        QDateTime asked;
        qint64 minutes;
        QList<FreeSlots::Interval> busy;
        std::optional<QDateTime> expected;
    };
    const std::vector<Case> cases{
        {"an entry ending at the asked start leaves it free", mon(10), 60, intervals({{mon(9), mon(10)}}), mon(10)},
        {"a free asked hour comes back unrounded", mon(10, 7), 20, intervals({{mon(11), mon(12)}}), mon(10, 7)},
        {"after the entry, rounded up to the quarter", mon(10), 60, intervals({{mon(10, 30), mon(11, 10)}}), mon(11, 15)},
        {"the asked length decides whether it is free", mon(10), 10, intervals({{mon(10, 12), mon(10, 30)}}), mon(10)},
        {"the search uses at least 15 minutes", mon(10), 10, intervals({{mon(10, 5), mon(10, 30)}}), mon(10, 30)},
        {"the asked day is searched from the asked time", mon(7), 30, intervals({{mon(7), mon(8)}}), mon(8)},
        {"past 19:00 the next day's 09:00", mon(18, 30), 60, intervals({{mon(18), mon(19)}}), day(11, 9)},
        {"asked after 19:00 the day runs to midnight", mon(20), 60, intervals({{mon(20), mon(21)}}), mon(21)},
        {"asked at 19:00 exactly the day runs to midnight", mon(19), 30, intervals({{mon(19), mon(19, 30)}}), mon(19, 30)},
        {"nothing in the week", mon(10), 60, wholeWeekTaken(), std::nullopt},
        {"overlapping and unordered entries are merged",
         mon(10), 30, intervals({{mon(10, 40), mon(11, 20)}, {mon(10), mon(10, 50)}}), mon(11, 30)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TakenHour::firstFreeStart(c.asked, c.minutes, c.busy, calendar), c.expected) << c.what;
    }
}

TEST_F(TakenHourTest, FreeStartsGiveOnePerDay) {
    // Room on the asked day: that start, then 09:00 of the next two days.
    EXPECT_EQ(TakenHour::freeStarts(mon(10), 60, intervals({{mon(10), mon(12)}}), 3, calendar),
              (QList<QDateTime>{mon(12), day(11, 9), day(12, 9)}));
    // No free-as-asked shortcut: a free asked hour is still searched (and found as asked).
    EXPECT_EQ(TakenHour::freeStarts(mon(10), 60, {}, 2, calendar), (QList<QDateTime>{mon(10), day(11, 9)}));
    EXPECT_TRUE(TakenHour::freeStarts(mon(10), 60, wholeWeekTaken(), 3, calendar).isEmpty());
}

TEST_F(TakenHourTest, ChoicesNeedExactlyOneDatedItemWithAKnownOwner) {
    const TakenHour::BusyMap map{{ann, {busy(u"Standup"_s, mon(10, 30), mon(11)), busy(u"Review"_s, mon(9, 30), mon(10, 15))}}};
    const TakenHour::Item dated{mon(10), 60, u"Call"_s, ann};
    const TakenHour::Item undated{std::nullopt, 30, u"Notes"_s, ann};

    const auto choices = TakenHour::choices({undated, dated, undated}, map, calendar);
    ASSERT_TRUE(choices);
    EXPECT_EQ(choices->index, 1);
    EXPECT_EQ(choices->asked, mon(10));
    EXPECT_EQ(choices->minutes, 60);
    ASSERT_EQ(choices->with.size(), 2);
    EXPECT_EQ(choices->with[0].title, u"Review"_s);  // by start
    EXPECT_EQ(choices->hours, (QList<QDateTime>{mon(11), day(11, 9), day(12, 9)}));

    EXPECT_FALSE(TakenHour::choices({dated, dated}, map, calendar));                     // two dated items
    EXPECT_FALSE(TakenHour::choices({{mon(10), 60, u"Call"_s, bo}}, map, calendar));      // owner not in the map
    EXPECT_FALSE(TakenHour::choices({{mon(10), 60, u"Call"_s, std::nullopt}}, map, calendar));
    EXPECT_FALSE(TakenHour::choices({{mon(14), 60, u"Call"_s, ann}}, map, calendar));     // free

    const auto full = TakenHour::choices({dated}, {{ann, {busy(u"Off"_s, day(10, 0), day(18, 0))}}}, calendar);
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->hours.isEmpty());
}

TEST_F(TakenHourTest, CheckFindsClashesAndSlidesLaterItems) {
    // Two items of one person at the same hour: the second clashes with the first.
    {
        const auto result = TakenHour::check({{mon(10), 60, u"First"_s, ann}, {mon(10), 60, u"Second"_s, ann}},
                                             {{ann, {}}}, calendar);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->clashes.size(), 1);
        EXPECT_EQ(result->clashes[0].index, 1);
        EXPECT_EQ(result->clashes[0].with, (ConnectedEvents::Busy{u"segment-0"_s, u"First"_s, mon(10), mon(11)}));
        EXPECT_EQ(result->moves, (TakenHour::MoveTable{{0, mon(10)}, {1, mon(11)}}));
    }
    // Three in a row, the first clashes: every later one slides by the largest delay so far.
    {
        const auto result = TakenHour::check(
            {{mon(10), 60, u"A"_s, ann}, {mon(11), 60, u"B"_s, ann}, {mon(12), 60, u"C"_s, ann}},
            {{ann, {busy(u"Standup"_s, mon(10), mon(10, 30))}}}, calendar);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->clashes.size(), 1);
        EXPECT_EQ(result->clashes[0].index, 0);
        EXPECT_EQ(result->moves, (TakenHour::MoveTable{{0, mon(10, 30)}, {1, mon(11, 30)}, {2, mon(12, 30)}}));
    }
    // An owner outside the map never clashes and slides with the others; undated items get no entry.
    {
        const auto result = TakenHour::check({{mon(10), 60, u"A"_s, ann}, {std::nullopt, 30, u"U"_s, ann},
                                              {mon(15), 30, u"B"_s, bo}, {mon(16), 30, u"C"_s, std::nullopt}},
                                             {{ann, {busy(u"Standup"_s, mon(10), mon(10, 30))}}}, calendar);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->clashes.size(), 1);
        EXPECT_EQ(result->moves, (TakenHour::MoveTable{{0, mon(10, 30)}, {2, mon(15, 30)}, {3, mon(16, 30)}}));
    }
    // No free hour in the week: the clashes stay, the move table is empty.
    {
        const auto result = TakenHour::check({{mon(10), 60, u"A"_s, ann}}, {{ann, {busy(u"Off"_s, day(10, 0), day(18, 0))}}},
                                             calendar);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->clashes.size(), 1);
        EXPECT_TRUE(result->moves.isEmpty());
    }
    EXPECT_FALSE(TakenHour::check({{mon(10), 60, u"A"_s, ann}}, {{ann, {}}}, calendar));
}

TEST_F(TakenHourTest, ApplyMovesSetsOnlyTheMovedStarts) {
    QList<NaturalTaskResult> results{NaturalTaskResult::plain(u"a"_s), NaturalTaskResult::plain(u"b"_s)};
    results[1].scheduledAt = mon(9);
    const auto moved = TakenHour::applyMoves({{0, mon(10)}, {5, mon(11)}}, results);
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved[0].scheduledAt, mon(10));
    EXPECT_EQ(moved[1], results[1]);
}

TEST_F(TakenHourTest, Texts) {
    const QDateTime now = mon(8);
    TakenHour::Choices one{.index = 0, .asked = mon(10), .minutes = 60,
                           .with = {busy(u"Standup"_s, mon(9), mon(10, 30))}, .hours = {mon(11), day(11, 9), day(13, 9, 5)}};
    EXPECT_EQ(TakenHour::busyLines(one, calendar), QStringList{u"Standup · 9:00 to 10:30"_s});
    EXPECT_EQ(TakenHour::keepLabel(one, calendar), u"Keep 10:00 beside Standup"_s);
    EXPECT_EQ(TakenHour::choiceLabels(one, now, calendar),
              (QStringList{u"Today 11:00"_s, u"Tomorrow 9:00"_s, u"Thu 9:05"_s, u"Keep 10:00 beside Standup"_s}));
    TakenHour::Choices two = one;
    two.with.append(busy(u"Review"_s, mon(10), mon(11)));
    two.hours.clear();
    EXPECT_EQ(TakenHour::keepLabel(two, calendar), u"Keep 10:00 anyway"_s);
    EXPECT_EQ(TakenHour::choiceLabels(two, now, calendar), QStringList{u"Keep 10:00 anyway"_s});

    const QHash<QUuid, QString> names{{ann, u"Ann"_s}};
    const TakenHour::Clash annClash{0, mon(14, 30), ann, busy(u"Standup"_s, mon(14), mon(15))};
    const TakenHour::Clash boClash{2, mon(16), bo, busy(u"Dentist"_s, day(10, 15, 45), mon(17))};
    EXPECT_EQ(TakenHour::takenTitle({annClash}, names, calendar), u"14:30 is taken on Ann's calendar"_s);
    EXPECT_EQ(TakenHour::takenTitle({boClash}, names, calendar), u"16:00 is taken by Dentist"_s);
    EXPECT_EQ(TakenHour::takenTitle({annClash, boClash, boClash}, names, calendar), u"3 of these hours are taken"_s);

    const TakenHour::MoveTable moves{{0, mon(15)}, {1, mon(15, 30)}, {2, mon(17)}};
    EXPECT_EQ(TakenHour::takenWarning({annClash, boClash}, moves, names, calendar),
              u"Ann: Standup, 14:00 to 15:00 · Dentist, 15:45 to 17:00"_s);
    EXPECT_EQ(TakenHour::takenWarning({annClash}, {}, names, calendar),
              u"Ann: Standup, 14:00 to 15:00. No free hour in the week after."_s);

    const QList<std::optional<QDateTime>> starts{mon(14, 30), mon(15, 30), mon(16)};
    EXPECT_EQ(TakenHour::moveLabels({annClash, boClash}, moves, starts, now, calendar),
              (QStringList{u"After it, Today 15:00, the next ones slide too"_s, u"Keep the hours as they are"_s}));
    // Only one item moves: no sliding note.
    EXPECT_EQ(TakenHour::moveLabels({annClash}, {{0, mon(15)}, {1, mon(15, 30)}}, starts, now, calendar),
              (QStringList{u"After it, Today 15:00"_s, u"Keep Today 14:30"_s}));
    EXPECT_EQ(TakenHour::moveLabels({annClash}, {}, starts, now, calendar), QStringList{u"Keep Today 14:30"_s});
}

}  // namespace
}  // namespace velmora
