// The today store's share of the widget exchange: toggles the widgets queued are taken once, and
// one that cannot reach the backend waits in the offline queue.
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "backend/supabase_client.h"
#include "backend/testing/fixed_access_token.h"
#include "backend/testing/recording_transport.h"
#include "bridge/app_group.h"
#include "bridge/widget_bridge.h"
#include "foundation/clock.h"
#include "foundation/files.h"
#include "repositories/repositories.h"
#include "support/async_runner.h"
#include "sync/pending_writes_rig.h"
#include "sync/today_store.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QUuid id(int n) { return QUuid(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'))); }

TEST(TodayStoreWidgets, QueuedTogglesAreTakenOnceAndWaitOutALostConnection) {
    QTemporaryDir root;
    AppPaths::setRoot(root.path());
    TestClock clock;
    ScopedClock scopedClock(clock);
    auto transport = std::make_shared<RecordingTransport>();
    SupabaseClient client(BackendConfig{QUrl(u"https://project.example.co"_s), u"anon.key"_s}, transport);
    client.setAccessTokenProvider(std::make_shared<FixedAccessToken>());
    const Repositories repos = Repositories::on(client);
    Repositories::setCurrent(repos);
    test::PendingWritesRig app(client);
    PendingWrites::setShared(&app.service);
    test::finish(app.service.bind(id(77)));
    TodayStore today(repos.task, repos.project, repos.calendar);

    using Action = WidgetBridge::PendingAction;
    WidgetBridge::enqueue({id(1), Action::Kind::complete, id(11), clock.now(), false});
    WidgetBridge::enqueue({id(2), Action::Kind::reopen, id(12), clock.now(), true});  // the widget wrote it itself
    WidgetBridge::enqueue({id(3), Action::Kind::reopen, id(13), clock.now(), false});
    transport->enqueue(200, "[]");
    transport->enqueueFailure(TransportError(TransportError::Kind::other, u"Connection refused"_s));
    test::finish(today.applyPendingWidgetActions());

    EXPECT_EQ(transport->requests().size(), 2) << "one write per toggle the widget did not write";
    EXPECT_TRUE(WidgetBridge::pendingActions().isEmpty());
    ASSERT_EQ(app.outbox.count(), 1);
    EXPECT_EQ(app.outbox.writes().first().mutation, Mutation::setTaskStatus(id(13), TaskStatus::todo));

    transport->clear();
    test::finish(today.applyPendingWidgetActions());
    EXPECT_TRUE(transport->requests().isEmpty()) << "taken once";

    PendingWrites::setShared(nullptr);
    Repositories::resetCurrent();
    AppPaths::setRoot({});
}

}  // namespace
}  // namespace velmora
