// The pool requests run on, against a cluster of the test's own.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "cluster.h"
#include "database_pool.h"
#include "support/async_runner.h"

namespace velmora::test {
namespace {

using devserver::DatabasePool;

TEST(DatabasePool, JobsStartInOrderAndGiveUpPastTheWait) {
    QTemporaryDir data;
    devserver::Cluster cluster(data.path());
    cluster.start();
    std::atomic<qint64> now = 0;
    DatabasePool pool(cluster.conninfo(), 1, 1000, [&] { return now.load(); });
    pool.start();

    // The one connection is busy until the gate opens.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<int> started = 0;
    pool.post([&] {
        ++started;
        opened.wait();
    });
    std::vector<int> order;
    std::mutex orderMutex;
    std::atomic<int> expired = 0;
    for (int i = 0; i < 3; ++i)
        pool.post(
            [&, i] {
                // Each job sees its worker's connection.
                const QString pid = DatabasePool::current().exec("select pg_backend_pid()::text").text(0, 0);
                EXPECT_FALSE(pid.isEmpty());
                std::lock_guard lock(orderMutex);
                order.push_back(i);
            },
            [&] { ++expired; });
    ASSERT_TRUE(runUntil([&] { return started == 1; }, std::chrono::seconds(10)));
    EXPECT_EQ(pool.queued(), 3);
    EXPECT_EQ(pool.expireOverdue(), 0);
    now = 1001;
    pool.post([&] { std::lock_guard lock(orderMutex); order.push_back(3); }, [&] { ++expired; });
    EXPECT_EQ(pool.expireOverdue(), 3);
    EXPECT_EQ(expired, 3);
    gate.set_value();
    ASSERT_TRUE(runUntil([&] { return pool.queued() == 0 && pool.running() == 0; }, std::chrono::seconds(10)));
    EXPECT_EQ(order, std::vector<int>{3});

    // Without a worker's connection there is nothing to run on.
    EXPECT_THROW(DatabasePool::current(), devserver::SqlError);
    cluster.stop();
}

TEST(DatabasePool, StoppingCancelsWhatRunsAndGivesUpWhatWaits) {
    QTemporaryDir data;
    devserver::Cluster cluster(data.path());
    cluster.start();
    DatabasePool pool(cluster.conninfo(), 1);
    pool.start();
    std::atomic<bool> running = false;
    std::atomic<bool> cancelled = false;
    std::atomic<bool> gaveUp = false;
    pool.post([&] {
        running = true;
        try {
            DatabasePool::current().exec("select pg_sleep(60)");
        } catch (const devserver::SqlError& e) {
            cancelled = e.sqlState == "57014";
        }
    });
    pool.post([] {}, [&] { gaveUp = true; });
    ASSERT_TRUE(runUntil([&] { return running.load(); }, std::chrono::seconds(10)));
    pool.stop();  // returns once the sleeping statement was cancelled
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(gaveUp);
    cluster.stop();
}

}  // namespace
}  // namespace velmora::test
