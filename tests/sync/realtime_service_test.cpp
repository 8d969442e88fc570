// The realtime feed over a fake socket: which changes count, which are echoes, how screens hear
// of them, and how a channel that stops rejoining comes back through the retry.
#include <QJsonArray>
#include <QPointer>

#include <gtest/gtest.h>

#include "backend/http_transport.h"
#include "backend/realtime_client.h"
#include "backend/supabase_client.h"
#include "backend/testing/recording_transport.h"
#include "foundation/clock.h"
#include "foundation/notification_center.h"
#include "foundation/uuid_text.h"
#include "stores/local_writes.h"
#include "support/async_runner.h"
#include "support/qt_printers.h"
#include "sync/realtime_service.h"
#include "sync/fake_realtime.h"
#include "sync/reload_on_remote_change.h"

namespace velmora {
namespace {
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Table = RealtimeService::Table;
using Kind = RealtimeService::Change::Kind;

QUuid id(int n) { return QUuid(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'))); }

struct FeedTest : ::testing::Test {
    TestClock clock;
    ScopedClock scopedClock{clock};
    test::FakeRealtime realtime;
    SupabaseClient& client = realtime.client;
    std::unique_ptr<RealtimeService> feed = std::make_unique<RealtimeService>(client);

    test::FakeSocket& socket() { return realtime.socket(); }
    RealtimeMessage latestJoin() { return realtime.latestJoin(); }
    qsizetype joins() const { return realtime.joins(); }
    void answerJoin(bool sameTables = true) { realtime.answerJoin(sameTables); }
    void startLive() {
        test::start(feed->start());
        socket().serverOpens();
        test::drain();
        answerJoin();
        ASSERT_TRUE(feed->isLive());
    }
    void after(std::chrono::milliseconds d) {
        clock.advance(d);
        test::drain();
    }
};

TEST_F(FeedTest, TheChannelWatchesTheEightTablesUnfilteredAndAFirstJoinIsNoResync) {
    startLive();
    const RealtimeMessage join = latestJoin();
    EXPECT_EQ(join.topic, u"realtime:velmora:workspace"_s);
    QStringList tables;
    for (const QJsonValue& entry : join.payload.value("config"_L1).toObject().value("postgres_changes"_L1).toArray()) {
        EXPECT_EQ(entry[u"schema"_s].toString(), u"public"_s);
        EXPECT_EQ(entry[u"event"_s].toString(), u"*"_s);
        EXPECT_TRUE(entry[u"filter"_s].toString().isEmpty());
        tables << entry[u"table"_s].toString();
    }
    EXPECT_EQ(tables, (QStringList{u"tasks"_s, u"projects"_s, u"calendar_blocks"_s, u"calendar_events"_s, u"notifications"_s,
                                   u"connection_health"_s, u"ai_runs"_s, u"task_dependencies"_s}));
    EXPECT_EQ(feed->resyncs(), 0);
    test::finish(feed->start());  // again: nothing new
    EXPECT_EQ(joins(), 1);
}

TEST_F(FeedTest, EchoesReachTheHandlerButMoveNoScreen) {
    QList<RealtimeService::Change> handled;
    feed->setOnChange([&handled](const RealtimeService::Change& c) { handled << c; });
    int reloads = 0;
    QObject view;
    ReloadOnRemoteChange reload(*feed, &view, {Table::tasks, Table::projects}, id(1), {Table::tasks}, [&reloads] { ++reloads; });

    LocalWrites::shared().note(QList<QUuid>{id(50)}, clock.now());
    struct Case {
        const char* name;
        Table table;
        Kind kind;
        QJsonObject row;
        bool echo;
        bool movesScreen;
    };
    const std::vector<Case> cases{
        {"own write", Table::tasks, Kind::update, {{u"id"_s, uuidLower(id(50))}, {u"workspace_id"_s, uuidLower(id(1))}}, true, false},
        {"own task's dependency", Table::taskDependencies, Kind::insert, {{u"id"_s, uuidLower(id(60))}, {u"task_id"_s, uuidLower(id(50))}}, true, false},
        {"someone else's task here", Table::tasks, Kind::update, {{u"id"_s, uuidLower(id(51))}, {u"workspace_id"_s, uuidLower(id(1))}}, false, true},
        {"a task in another workspace", Table::tasks, Kind::insert, {{u"id"_s, uuidLower(id(52))}, {u"workspace_id"_s, uuidLower(id(2))}}, false, false},
        {"a task naming no workspace", Table::tasks, Kind::delete_, {{u"id"_s, uuidLower(id(53))}}, false, true},
        {"a project anywhere (not scoped)", Table::projects, Kind::update, {{u"id"_s, uuidLower(id(54))}, {u"workspace_id"_s, uuidLower(id(2))}}, false, true},
        {"a table the screen does not show", Table::calendarBlocks, Kind::insert, {{u"id"_s, uuidLower(id(55))}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 changes = LocalWrites::shared().changeCount();
        const qint64 all = feed->revisions().value(c.table);
        const int before = reloads;
        feed->handle(c.table, c.kind, c.row);
        ASSERT_FALSE(handled.isEmpty());
        EXPECT_EQ(handled.back().isEcho, c.echo);
        EXPECT_EQ(feed->revisions().value(c.table), all + 1) << "every change counts for its table";
        EXPECT_EQ(LocalWrites::shared().changeCount(), changes + (c.echo ? 0 : 1));
        after(400ms);
        EXPECT_EQ(reloads, before + (c.movesScreen ? 1 : 0));
    }
}

TEST_F(FeedTest, ScreensReloadOnceAfterABurstAndOnResync) {
    int reloads = 0;
    QObject view;
    ReloadOnRemoteChange reload(*feed, &view, {Table::tasks}, std::nullopt, {}, [&reloads] { ++reloads; });
    for (int i = 0; i < 5; ++i) {
        feed->handle(Table::tasks, Kind::insert, {{u"id"_s, uuidLower(id(70 + i))}});
        after(100ms);
    }
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(reload.isPending());
    after(300ms);
    EXPECT_EQ(reloads, 1);

    feed->resync();
    after(399ms);
    EXPECT_EQ(reloads, 1);
    after(1ms);
    EXPECT_EQ(reloads, 2);

    // Coming to the front reloads only a screen whose last reload is 30 s old.
    reload.applicationBecameActive();
    after(1s);
    EXPECT_EQ(reloads, 2);
    after(30s);
    reload.applicationBecameActive();
    after(400ms);
    EXPECT_EQ(reloads, 3);
}

TEST_F(FeedTest, AChannelThatStopsRejoiningIsRetriedUntilItIsBackWithOneResync) {
    startLive();
    int linksChanged = 0;
    QObject observer;
    NotificationCenter::defaultCenter().observe(notifications::velmoraLinksChanged, &observer,
                                                [&linksChanged](const Notification&) { ++linksChanged; });
    // The server closes the channel: the client would never join it again by itself.
    const RealtimeMessage join = latestJoin();
    socket().serverSends({join.joinRef, std::nullopt, join.topic, u"phx_close"_s, QJsonObject{}});
    test::drain();
    EXPECT_FALSE(feed->isLive());
    EXPECT_TRUE(feed->isRetrying());
    EXPECT_EQ(client.realtime().channels().size(), 0) << "the closed channel left the client";

    // 2 s later a new channel joins; the server refuses what it asks; the next try waits 4 s.
    const qsizetype before = joins();
    after(1999ms);
    EXPECT_EQ(joins(), before);
    after(1ms);
    ASSERT_EQ(joins(), before + 1);
    answerJoin(false);
    EXPECT_FALSE(feed->isLive());
    after(3999ms);
    EXPECT_EQ(joins(), before + 1);
    after(1ms);
    ASSERT_EQ(joins(), before + 2);
    EXPECT_EQ(client.realtime().channels().size(), 1) << "one channel by that name, never two";
    answerJoin();
    EXPECT_TRUE(feed->isLive());
    EXPECT_FALSE(feed->isRetrying());
    EXPECT_EQ(feed->resyncs(), 1);
    EXPECT_EQ(linksChanged, 1);

    // Changes arrive on the new channel.
    const RealtimeMessage joined = latestJoin();
    socket().serverSends({joined.joinRef, std::nullopt, joined.topic, u"postgres_changes"_s,
                          QJsonObject{{u"ids"_s, QJsonArray{101}},
                                      {u"data"_s, QJsonObject{{u"schema"_s, u"public"_s}, {u"table"_s, u"tasks"_s}, {u"type"_s, u"DELETE"_s},
                                                             {u"commit_timestamp"_s, u"2025-01-06T09:00:00Z"_s},
                                                             {u"old_record"_s, QJsonObject{{u"id"_s, uuidLower(id(80))}}}}}}});
    test::drain();
    ASSERT_TRUE(feed->lastChange());
    EXPECT_EQ(feed->lastChange()->recordId, id(80));
}

TEST(RealtimeApply, ATaskListFollowsChangesWithoutLosingAssignees) {
    TaskItem kept;
    kept.id = id(1);
    kept.title = u"Kept"_s;
    kept.projectId = id(9);
    kept.assignees = QList<TaskAssignee>{};
    QList<TaskItem> list{kept};
    auto inProject = [](const TaskItem& t) { return t.projectId == id(9); };
    auto change = [](Kind kind, const QJsonObject& row) { return RealtimeService::makeChange(Table::tasks, kind, row); };
    const QJsonObject renamed{{u"id"_s, uuidLower(id(1))}, {u"project_id"_s, uuidLower(id(9))}, {u"title"_s, u"Renamed"_s},
                              {u"status"_s, u"todo"_s}, {u"priority"_s, u"medium"_s}};
    EXPECT_TRUE(RealtimeService::apply(change(Kind::update, renamed), list, inProject));
    EXPECT_EQ(list.first().title, u"Renamed"_s);
    EXPECT_TRUE(list.first().assignees) << "a realtime row has no assignees: the known ones stay";
    QJsonObject moved = renamed;
    moved.insert(u"project_id"_s, uuidLower(id(8)));
    EXPECT_TRUE(RealtimeService::apply(change(Kind::update, moved), list, inProject));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(RealtimeService::apply(change(Kind::insert, QJsonObject{{u"id"_s, u"not a task"_s}}), list, inProject));
    EXPECT_FALSE(RealtimeService::apply(change(Kind::delete_, QJsonObject{{u"id"_s, uuidLower(id(5))}}), list, inProject));
}

}  // namespace
}  // namespace velmora
