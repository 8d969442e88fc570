// The workspace list cache: one fetch for every caller that waits, a disk snapshot seeding the
// list once per user with one background refresh, and lists that never land for another user.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/clock.h"
#include "stores/my_workspaces.h"
#include "stores/snapshot_cache.h"
#include "support/async_runner.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const QUuid ada = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid bob = QUuid::fromString(u"{bbbbbbbb-0000-4000-8000-00000000000b}"_s);

QList<Workspace> workspaces(int count) {
    QList<Workspace> list;
    for (int i = 0; i < count; ++i) list.append(Workspace{.id = QUuid::createUuidV5(ada, QString::number(i)), .name = QString::number(i)});
    return list;
}

struct MyWorkspacesTest : ::testing::Test {
    QTemporaryDir dir;
    TestClock clock{QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC)};
    ScopedClock scoped{clock};
    SnapshotCache snapshots{dir.filePath(u"Snapshots"_s)};
    MyWorkspaces cache{&snapshots};
    int fetches = 0;

    // A backend fetch that answers after 100 ms on the test clock.
    MyWorkspaces::Fetch answering(std::optional<QList<Workspace>> list) {
        return [this, list]() -> QCoro::Task<QList<Workspace>> {
            ++fetches;
            co_await clock.sleepFor(100ms);
            if (!list) throw std::runtime_error("offline");
            co_return QList<Workspace>(*list);
        };
    }
    void seedDisk(const QUuid& user, int count) { test::finish(snapshots.save(workspaces(count), SnapshotCache::Kind::workspaces, user)); }
    std::optional<QList<Workspace>> onDisk(const QUuid& user) {
        return test::finish(snapshots.load<QList<Workspace>>(SnapshotCache::Kind::workspaces, user));
    }
    // Lets the background saves on the snapshot worker land.
    bool diskHolds(const QUuid& user, int count) {
        return test::runUntil([&] { return onDisk(user).value_or(QList<Workspace>()).size() == count; });
    }
};

TEST_F(MyWorkspacesTest, CallersAtOnceShareOneFetchAndAFailureReachesThemAll) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "answering");
        MyWorkspaces fresh{&snapshots};
        fresh.reset(ada);
        fresh.invalidate();  // straight to the backend: no disk read to race with
        fetches = 0;
        const MyWorkspaces::Fetch fetch = answering(fails ? std::nullopt : std::optional(workspaces(2)));
        auto first = test::start(fresh.workspaces(ada, fetch));
        auto second = test::start(fresh.workspaces(ada, fetch));
        ASSERT_TRUE(test::runUntil([&] { return fresh.isFetching(); }));
        clock.advance(100ms);
        ASSERT_TRUE(test::runUntil([&] { return first->done && second->done; }));
        test::drain();
        EXPECT_EQ(fetches, 1);
        EXPECT_EQ(bool(first->error), fails);
        EXPECT_EQ(bool(second->error), fails);
        if (fails) {
            EXPECT_FALSE(fresh.known());
            auto again = test::start(fresh.workspaces(ada, answering(workspaces(1))));
            ASSERT_TRUE(test::runUntil([&] { return fresh.isFetching(); }));
            clock.advance(100ms);
            ASSERT_TRUE(test::runUntil([&] { return again->done; }));
            EXPECT_EQ(again->value->size(), 1) << "the next call fetches again";
        } else {
            EXPECT_EQ(first->value->size(), 2);
            EXPECT_EQ(second->value->size(), 2);
            EXPECT_TRUE(diskHolds(ada, 2));
        }
    }
}

TEST_F(MyWorkspacesTest, WithoutAUserNothingTouchesTheDisk) {
    auto loaded = test::start(cache.workspaces(std::nullopt, answering(workspaces(2))));
    ASSERT_TRUE(test::runUntil([&] { return cache.isFetching(); }));
    clock.advance(100ms);
    ASSERT_TRUE(test::runUntil([&] { return loaded->done; }));
    EXPECT_EQ(cache.known()->size(), 2);
    EXPECT_TRUE(QDir(snapshots.directory()).isEmpty());
    EXPECT_EQ(test::finish(cache.workspaces(std::nullopt, answering(workspaces(5)))).size(), 2) << "held in memory";
}

TEST_F(MyWorkspacesTest, ASnapshotAnswersAtOnceAndOneRefreshReplacesIt) {
    seedDisk(ada, 3);
    EXPECT_EQ(test::finish(cache.workspaces(ada, answering(workspaces(4)))).size(), 3);
    EXPECT_TRUE(cache.isRefreshing());
    EXPECT_EQ(test::finish(cache.workspaces(ada, answering(workspaces(7)))).size(), 3) << "no second refresh";
    clock.advance(100ms);
    ASSERT_TRUE(test::runUntil([&] { return !cache.isRefreshing(); }));
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(test::finish(cache.workspaces(ada, answering(workspaces(8)))).size(), 4);
    EXPECT_EQ(fetches, 1);
    EXPECT_TRUE(diskHolds(ada, 4));
}

TEST_F(MyWorkspacesTest, ADamagedSnapshotMakesTheCacheFetch) {
    QDir().mkpath(snapshots.directory());
    QFile file(QDir(snapshots.directory()).filePath(SnapshotCache::fileName(SnapshotCache::Kind::workspaces, ada, std::nullopt)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[{\"id\":");
    file.close();
    auto answer = test::start(cache.workspaces(ada, answering(workspaces(2))));
    ASSERT_TRUE(test::runUntil([&] { return fetches == 1; }));
    clock.advance(100ms);
    ASSERT_TRUE(test::runUntil([&] { return answer->done; }));
    EXPECT_EQ(answer->value->size(), 2);
    EXPECT_TRUE(diskHolds(ada, 2)) << "the fetched list replaces the damaged file";
}

TEST_F(MyWorkspacesTest, ARefreshThatFailsOrFindsNothingKeepsTheSnapshot) {
    for (const std::optional<QList<Workspace>>& answer : {std::optional<QList<Workspace>>(), std::optional(QList<Workspace>())}) {
        MyWorkspaces fresh{&snapshots};
        seedDisk(ada, 3);
        EXPECT_EQ(test::finish(fresh.workspaces(ada, answering(answer))).size(), 3);
        clock.advance(100ms);
        ASSERT_TRUE(test::runUntil([&] { return !fresh.isRefreshing(); }));
        EXPECT_EQ(fresh.known()->size(), 3);
        EXPECT_EQ(onDisk(ada)->size(), 3);
    }
}

TEST_F(MyWorkspacesTest, AnotherUserNeverSeesThePreviousList) {
    seedDisk(ada, 3);
    EXPECT_EQ(test::finish(cache.workspaces(ada, answering(workspaces(3)))).size(), 3);
    auto bobs = test::start(cache.workspaces(bob, answering(workspaces(1))));
    EXPECT_EQ(cache.scope(), bob);
    EXPECT_FALSE(cache.known());
    ASSERT_TRUE(test::runUntil([&] { return cache.isFetching(); }));
    clock.advance(100ms);
    ASSERT_TRUE(test::runUntil([&] { return bobs->done && !cache.isRefreshing(); }));
    EXPECT_EQ(bobs->value->size(), 1);
    EXPECT_EQ(cache.known()->size(), 1) << "ada's refresh landed after the switch and was dropped";
}

TEST_F(MyWorkspacesTest, AfterInvalidateTheBackendIsAskedDespiteASnapshot) {
    seedDisk(ada, 3);
    cache.reset(ada);
    cache.invalidate();
    auto loaded = test::start(cache.workspaces(ada, answering(workspaces(5))));
    ASSERT_TRUE(test::runUntil([&] { return cache.isFetching(); }));
    clock.advance(100ms);
    ASSERT_TRUE(test::runUntil([&] { return loaded->done; }));
    EXPECT_EQ(loaded->value->size(), 5);
    EXPECT_EQ(fetches, 1);
}

TEST_F(MyWorkspacesTest, AFetchEndingAfterSignOutAnswersItsCallerOnly) {
    auto loaded = test::start(cache.workspaces(ada, answering(workspaces(2))));
    ASSERT_TRUE(test::runUntil([&] { return cache.isFetching(); }));
    cache.reset(std::nullopt);
    clock.advance(100ms);
    ASSERT_TRUE(test::runUntil([&] { return loaded->done; }));
    EXPECT_EQ(loaded->value->size(), 2);
    EXPECT_FALSE(cache.known());
    test::drain();
    EXPECT_FALSE(onDisk(ada));
}

}  // namespace
}  // namespace velmora
