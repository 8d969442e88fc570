#include "foundation/clock.h"
#include "support/async_runner.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

struct Wake {
    QString name;
    qint64 monotonicMs;
    QDateTime wall;
};

QCoro::Task<void> sleeper(TestClock& clock, QString name, std::vector<std::chrono::milliseconds> naps,
                          std::vector<Wake>& log) {
    for (const auto nap : naps) {
        co_await clock.sleepFor(nap);
        log.push_back({name, clock.monotonicNow().count(), clock.now()});
    }
}
}  // namespace

TEST(TestClock, AdvanceWakesSleepersInDeadlineOrderAtTheirDeadlines) {
    const QDateTime start(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC);
    TestClock clock(start);
    std::vector<Wake> log;
    // "b" starts a second nap on waking; it ends within the same advance and must run too.
    auto a = sleeper(clock, "a", {100ms}, log);
    auto b = sleeper(clock, "b", {50ms, 30ms}, log);
    auto c = sleeper(clock, "c", {100ms}, log);
    auto d = sleeper(clock, "d", {250ms}, log);
    EXPECT_EQ(clock.sleeperCount(), 4);

    clock.advance(49ms);
    EXPECT_TRUE(log.empty());
    clock.advance(101ms);  // to 150ms

    const std::vector<std::pair<QString, qint64>> expected = {{"b", 50}, {"b", 80}, {"a", 100}, {"c", 100}};
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].name, expected[i].first);
        EXPECT_EQ(log[i].monotonicMs, expected[i].second);
        EXPECT_EQ(log[i].wall, start.addMSecs(expected[i].second));
    }
    EXPECT_EQ(clock.monotonicNow(), 150ms);
    EXPECT_EQ(clock.now(), start.addMSecs(150));
    EXPECT_EQ(clock.sleeperCount(), 1);
    clock.advance(100ms);
    EXPECT_EQ(log.size(), 5u);
    EXPECT_EQ(clock.sleeperCount(), 0);
}

TEST(TestClock, SetMovesWallTimeOnly) {
    TestClock clock;
    std::vector<Wake> log;
    auto a = sleeper(clock, "a", {10ms}, log);
    const QDateTime later(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC);
    clock.set(later);
    EXPECT_EQ(clock.now(), later);
    EXPECT_EQ(clock.monotonicNow(), 0ms);
    EXPECT_TRUE(log.empty());
    clock.advance(10ms);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].wall, later.addMSecs(10));
}

TEST(Clock, SleepEndsAtOnceForNonPositiveDurationsAndEarlyOnCancellation) {
    TestClock clock;
    struct Case {
        const char* name;
        std::chrono::milliseconds duration;
        bool cancelBefore;
        bool cancelWhileSleeping;
        bool expectDoneBeforeAdvance;
        bool expectCancelled;
    };
    const Case cases[] = {
        {"zero", 0ms, false, false, true, false},
        {"negative", -5ms, false, false, true, false},
        {"cancelled before", 100ms, true, false, true, true},
        {"cancelled while sleeping", 100ms, false, true, true, true},
        {"plain", 100ms, false, false, false, false},
    };
    // sleepFor throws CancelledError; sleepUnlessCancelled answers false instead.
    for (const bool answers : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (answers ? " (answering)" : " (throwing)"));
            CancellationToken token;
            if (c.cancelBefore) {
                token.cancel();
            }
            bool done = false;
            bool cancelled = false;
            auto body = [&]() -> QCoro::Task<void> {
                if (answers) {
                    const bool slept = co_await clock.sleepUnlessCancelled(c.duration, token);
                    cancelled = !slept;
                } else {
                    try {
                        co_await clock.sleepFor(c.duration, token);
                    } catch (const CancelledError&) {
                        cancelled = true;
                    }
                }
                done = true;
            };
            auto task = body();
            if (c.cancelWhileSleeping) {
                token.cancel();
                EXPECT_FALSE(done) << "a cancelled sleeper must not resume inside cancel()";
                test::drain();
            }
            EXPECT_EQ(done, c.expectDoneBeforeAdvance);
            EXPECT_EQ(clock.sleeperCount(), done ? 0 : 1);
            clock.advance(c.duration > 0ms ? c.duration : 0ms);
            EXPECT_TRUE(done);
            EXPECT_EQ(cancelled, c.expectCancelled);
        }
    }
}

TEST(Clock, ScopedClockReplacesAndRestoresTheProcessClock) {
    Clock& real = Clock::system();
    TestClock outer;
    {
        ScopedClock scopeOuter(outer);
        EXPECT_EQ(&Clock::system(), &outer);
        TestClock inner;
        {
            ScopedClock scopeInner(inner);
            EXPECT_EQ(&Clock::system(), &inner);
        }
        EXPECT_EQ(&Clock::system(), &outer);
    }
    EXPECT_EQ(&Clock::system(), &real);
    EXPECT_EQ(Clock::system().now().timeSpec(), Qt::UTC);
}
