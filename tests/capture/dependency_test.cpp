// The dependency coach's timing choices, how a choice dates the new task, the loop check, and
// the dependency marks of task lists.
#include <gtest/gtest.h>

#include "capture/dependency_coach.h"
#include "capture/dependency_marks.h"
#include "capture_test_support.h"
#include "support/async_runner.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace DependencyCoach;

struct CoachTest : test::RomeCalendar {
    // Wednesday 5 March 2025, 21:00 in Rome.
    Context context(std::optional<Block> block, std::optional<QDateTime> deadline) const {
        return {block, deadline, test::at(2025, 3, 5, 21, 0), Calendar(test::rome(), 2)};
    }
    const Block lateBlock{test::at(2025, 3, 5, 23, 30), test::at(2025, 3, 6, 0, 30)};
    const QDateTime friday = test::at(2025, 3, 7, 17, 0);
};

QList<std::pair<QString, QString>> texts(const QList<WhenOption>& options) {
    QList<std::pair<QString, QString>> out;
    for (const WhenOption& o : options) out.append({o.title, o.detail});
    return out;
}

TEST_F(CoachTest, OptionsBySideAndWhatIsKnown) {
    const auto waitingBare = whenOptions(Side::waiting, context(std::nullopt, std::nullopt));
    ASSERT_EQ(waitingBare.size(), 1);
    EXPECT_EQ(waitingBare[0], (WhenOption{WhenKey::none, u"No date"_s, u"It still holds this task until it is done"_s, true}));
    const auto unlocksBare = whenOptions(Side::unlocks, context(std::nullopt, std::nullopt));
    ASSERT_EQ(unlocksBare.size(), 1);
    EXPECT_EQ(unlocksBare[0], (WhenOption{WhenKey::whenDone, u"Once this is done"_s,
                                          u"No date. It is ready to start the moment you finish this one"_s, true}));

    const auto waiting = whenOptions(Side::waiting, context(lateBlock, friday));
    EXPECT_EQ(texts(waiting), (QList<std::pair<QString, QString>>{
                                  {u"Before today 23:30"_s, u"When your block for this task starts"_s},
                                  {u"By Fri 7 Mar"_s, u"The day this task is due"_s},
                                  {u"No date"_s, u"It still holds this task until it is done"_s}}));
    EXPECT_TRUE(waiting[0].suggested);
    EXPECT_FALSE(waiting[1].suggested || waiting[2].suggested);

    const auto unlocks = whenOptions(Side::unlocks, context(lateBlock, friday));
    ASSERT_EQ(unlocks.size(), 3);
    EXPECT_EQ(unlocks[0].key, WhenKey::whenDone);
    // The block ends after midnight: tomorrow's label, capitalised.
    EXPECT_EQ(unlocks[1], (WhenOption{WhenKey::rightAfter, u"Plan it right after"_s,
                                      u"Tomorrow 00:30, after your block for this task"_s, false}));
    EXPECT_EQ(unlocks[2].key, WhenKey::byDue);

    EXPECT_EQ(dayLabel(test::at(2025, 3, 7, 9, 0), context(std::nullopt, std::nullopt)), u"Fri 7 Mar"_s);
    EXPECT_EQ(enumFromRaw<WhenKey>(u"rightAfter"), WhenKey::rightAfter);
    EXPECT_EQ(rawValue(WhenKey::beforeBlock), "beforeBlock"_L1);
    EXPECT_EQ(enumFromRaw<WhenKey>(u"later"), std::nullopt);
}

TEST_F(CoachTest, ApplyDatesOnlyAnUndatedTask) {
    const Context known = context(lateBlock, friday);
    const NaturalTaskResult bare = NaturalTaskResult::plain(u"review the brief"_s);
    EXPECT_EQ(apply(WhenKey::beforeBlock, bare, known).deadline, lateBlock.start);
    EXPECT_EQ(apply(WhenKey::byDue, bare, known).deadline, friday);
    EXPECT_EQ(apply(WhenKey::rightAfter, bare, known).scheduledAt, lateBlock.end);
    EXPECT_EQ(apply(WhenKey::whenDone, bare, known), bare);
    EXPECT_EQ(apply(WhenKey::beforeBlock, bare, context(std::nullopt, std::nullopt)), bare);

    NaturalTaskResult dated = bare;
    dated.deadline = test::at(2025, 3, 14, 18, 0);
    EXPECT_EQ(apply(WhenKey::byDue, dated, known), dated);
}

// Links as (waiting, waited for); counts the lookups.
struct Graph {
    QList<std::pair<QUuid, QUuid>> links;
    int lookups = 0;
    EdgeLookup lookup() {
        return [this](QSet<QUuid> ids) -> QCoro::Task<QList<std::pair<QUuid, QUuid>>> {
            ++lookups;
            QList<std::pair<QUuid, QUuid>> out;
            for (const auto& link : links) {
                if (ids.contains(link.first)) out.append(link);
            }
            co_return out;
        };
    }
};

TEST(DependencyCoachLoops, BreadthFirstWithinFiftyLookups) {
    const QUuid a = test::id(1), b = test::id(2), c = test::id(3);
    Graph graph;
    EXPECT_TRUE(test::finish(wouldCycle(a, a, graph.lookup())));
    EXPECT_EQ(graph.lookups, 0);

    graph.links = {{b, c}, {c, a}};  // b waits for c, c waits for a
    EXPECT_TRUE(test::finish(wouldCycle(a, b, graph.lookup())));
    EXPECT_FALSE(test::finish(wouldCycle(b, a, graph.lookup())));

    // A chain of 60 tasks: the waiting task lies beyond 50 lookups.
    Graph chain;
    for (int i = 0; i < 60; ++i) chain.links.append({test::id(100 + i), test::id(101 + i)});
    EXPECT_FALSE(test::finish(wouldCycle(test::id(160), test::id(100), chain.lookup())));
    EXPECT_EQ(chain.lookups, kMaxLookups);
    EXPECT_TRUE(test::finish(wouldCycle(test::id(140), test::id(100), chain.lookup())));

    const EdgeLookup failing = [](QSet<QUuid>) -> QCoro::Task<QList<std::pair<QUuid, QUuid>>> {
        throw std::runtime_error("offline");
        co_return {};
    };
    EXPECT_THROW(test::finish(wouldCycle(a, b, failing)), std::runtime_error);
}

TEST(DependencyMarksTest, MarksFromLinks) {
    const QUuid t = test::id(1);
    const DependencyTask openBlocker{test::id(2), u"Draft"_s, TaskStatus::inProgress};
    const DependencyTask doneBlocker{test::id(3), u"Brief"_s, TaskStatus::done};
    const DependencyTask openDependent{test::id(4), u"Ship"_s, TaskStatus::todo};
    const auto waitsFor = [&](const DependencyTask& blocker) {
        return TaskDependency{.id = QUuid::createUuid(), .taskId = t, .blockedByTaskId = blocker.id, .blockedByTask = blocker};
    };
    const TaskDependency unlocking{.id = test::id(50), .taskId = openDependent.id, .blockedByTaskId = t,
                                   .dependentTask = openDependent};
    const TaskDependency missing{.id = test::id(51), .taskId = t, .blockedByTaskId = test::id(9)};

    EXPECT_TRUE(DependencyMarks::of(t, TaskStatus::todo, {waitsFor(doneBlocker)}).ready);
    EXPECT_FALSE(DependencyMarks::of(t, TaskStatus::inProgress, {waitsFor(doneBlocker)}).ready);
    EXPECT_EQ(DependencyMarks::of(t, TaskStatus::todo, {missing}), DependencyMarks::none);

    const DependencyMarks done = DependencyMarks::of(t, TaskStatus::done, {waitsFor(openBlocker), unlocking});
    EXPECT_EQ(done.waitingOn, QList<DependencyTask>{openBlocker});
    EXPECT_TRUE(done.unlocks.isEmpty());
    EXPECT_FALSE(done.ready);

    const TaskDependency self{.id = test::id(52), .taskId = t, .blockedByTaskId = t,
                              .blockedByTask = DependencyTask{t, u"Self"_s, TaskStatus::todo}};
    const auto all = DependencyMarks::compute({{t, TaskStatus::todo}, {openDependent.id, TaskStatus::todo},
                                               {test::id(7), TaskStatus::todo}},
                                              {waitsFor(openBlocker), unlocking, self});
    EXPECT_EQ(all.value(t).waitingOn, (QList<DependencyTask>{openBlocker, DependencyTask{t, u"Self"_s, TaskStatus::todo}}));
    EXPECT_EQ(all.value(t).unlocks, (QList<DependencyTask>{openDependent}));
    EXPECT_FALSE(all.contains(openDependent.id));  // its link has no embedded blocker
    EXPECT_FALSE(all.contains(test::id(7)));
}

}  // namespace
}  // namespace velmora
