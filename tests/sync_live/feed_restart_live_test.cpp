// The realtime feed and the offline queue across a backend that goes away and comes back: a
// private local backend is stopped and started again on the same address while the app's
// objects run against it on real sockets.
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "backend/app_error.h"
#include "backend/realtime_client.h"
#include "foundation/uuid_text.h"
#include "repositories/repositories.h"
#include "repositories/task_repository.h"
#include "support/async_runner.h"
#include "support/backend_load.h"
#include "support/qt_printers.h"
#include "sync/pending_writes_rig.h"
#include "sync/realtime_service.h"
#include "sync/reload_on_remote_change.h"
#include "sync_live/sync_live_support.h"

namespace velmora {
namespace {
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Table = RealtimeService::Table;

TEST(FeedRestartLive, TheFeedAndTheQueueComeBackWithTheBackend) {
    test::OwnBackend backend;
    backend.start();
    test::BackendApi api(backend.url, backend.anonKey);
    const test::BackendApi::User user = api.signUp();
    const QString workspace = api.createWorkspace(user);
    const QString project = api.createProject(user, workspace);
    const QUuid taskId(api.createTasks(user, project, 1, user.id).first());

    auto client = test::clientAs(backend.url, backend.anonKey, user.accessToken, std::make_shared<NetworkTransport>());
    client->realtime().setAuth(user.accessToken);  // a fixed token does not reach the realtime client by itself
    const Repositories repos = Repositories::on(*client);
    Repositories::setCurrent(repos);
    RealtimeService feed(*client);
    QStringList seen;
    feed.setOnChange([&seen](const RealtimeService::Change& c) {
        seen << RealtimeService::tableName(c.table) + u' ' + (c.recordId ? uuidLower(*c.recordId) : u"-"_s);
    });
    QObject view;
    int reloads = 0;
    ReloadOnRemoteChange reload(feed, &view, {Table::tasks}, std::nullopt, {}, [&reloads] { ++reloads; });
    test::PendingWritesRig app(*client, QString(), QUrl(backend.url).host());
    PendingWritesService& service = app.service;
    test::finish(service.bind(QUuid(user.id)));

    test::start(feed.start());
    ASSERT_TRUE(test::runUntil([&] { return feed.isLive(); }, 20s));
    EXPECT_EQ(feed.resyncs(), 0);
    const QUuid first(api.createTasks(user, project, 1, user.id).first());
    ASSERT_TRUE(test::runUntil([&] { return feed.lastChange() && feed.lastChange()->recordId == first; }, 20s)) << seen.join(u", "_s).toStdString();

    backend.stop();
    ASSERT_TRUE(test::runUntil([&] { return !feed.isLive(); }, 20s));

    // A write made meanwhile fails for lack of a backend and waits in the queue.
    bool held = false;
    try {
        test::finish(repos.task->setStatus(TaskStatus::done, taskId));
    } catch (...) {
        held = test::finish(service.holdIfOffline(Mutation::setTaskStatus(taskId, TaskStatus::done), std::current_exception()));
    }
    ASSERT_TRUE(held);
    EXPECT_EQ(service.count(), 1);

    backend.start(false);
    ASSERT_TRUE(test::runUntil([&] { return feed.isLive(); }, 40s));
    EXPECT_EQ(feed.resyncs(), 1);
    ASSERT_TRUE(test::runUntil([&] { return reloads == 1; }, 5s)) << "one reload for the resync";

    // The held write goes out on its own.
    ASSERT_TRUE(test::runUntil([&] { return service.count() == 0; }, 60s));
    const auto row = api.call("GET", u"/rest/v1/tasks?select=status&id=eq."_s + uuidLower(taskId), user.accessToken);
    EXPECT_EQ(QJsonDocument::fromJson(row.body).array().first()[u"status"_s].toString(), u"done"_s);

    // A later change made elsewhere arrives on the feed and reloads the screen once more.
    const int before = reloads;
    const QUuid later(api.createTasks(user, project, 1, user.id).first());
    ASSERT_TRUE(test::runUntil([&] { return feed.lastChange() && feed.lastChange()->recordId == later; }, 20s))
        << seen.join(u", "_s).toStdString() << " later " << uuidLower(later).toStdString();
    EXPECT_FALSE(feed.lastChange()->isEcho);
    ASSERT_TRUE(test::runUntil([&] { return reloads == before + 1; }, 5s));
    EXPECT_EQ(feed.resyncs(), 1);
    Repositories::resetCurrent();
}

}  // namespace
}  // namespace velmora
