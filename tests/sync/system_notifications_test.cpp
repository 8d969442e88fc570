// Block reminders through the desktop's notification service, on a stand-in server on a private
// bus: they fire on the clock with their buttons, wait out a call, and "Done" sends the status
// or, with the backend away, queues it.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "backend/http_transport.h"
#include "backend/supabase_client.h"
#include "backend/testing/fixed_access_token.h"
#include "backend/testing/recording_transport.h"
#include "foundation/clock.h"
#include "foundation/user_defaults.h"
#include "platform/desktop_notifications.h"
#include "platform/notification_scheduler.h"
#include "platform/private_bus.h"
#include "repositories/repositories.h"
#include "stores/outbox.h"
#include "support/async_runner.h"
#include "sync/pending_writes_rig.h"
#include "sync/system_notifications.h"

namespace velmora {
namespace {
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

QUuid id(int n) { return QUuid(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'))); }

// The desktop's notification service: records what it is asked to show and answers with its own
// numbers (41, 42, …).
class StandInNotificationServer final : public QDBusVirtualObject {
public:
    struct Shown {
        QString summary;
        QString body;
        QStringList actions;
    };
    std::vector<Shown> shown;
    QDBusConnection* bus = nullptr;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == u"Notify"_s) {
            const QVariantList args = message.arguments();
            const uint replaces = args.value(1).toUInt();
            shown.push_back({args.value(3).toString(), args.value(4).toString(), args.value(5).toStringList()});
            connection.send(message.createReply(QVariant::fromValue(replaces != 0 ? replaces : uint(shown.size() + 40))));
            return true;
        }
        connection.send(message.createReply());
        return true;
    }
};

struct RemindersTest : ::testing::Test {
    test::PrivateBus bus;
    TestClock clock{QDateTime(QDate(2025, 1, 6), QTime(9, 0), Qt::UTC)};
    ScopedClock scopedClock{clock};
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(u"defaults.json"_s)};
    StandInNotificationServer server;
    QDBusConnection serverBus{u"unused"_s};
    std::unique_ptr<DesktopNotifications> desktop;
    std::unique_ptr<NotificationScheduler> center;
    std::unique_ptr<SystemNotifications> reminders;

    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    SupabaseClient client{BackendConfig{QUrl(u"https://project.example.co"_s), u"anon.key"_s}, transport};
    test::PendingWritesRig app{client};
    Outbox& outbox = app.outbox;
    PendingWritesService& pending = app.service;

    void SetUp() override {
        if (!bus.isRunning()) GTEST_SKIP() << "no dbus-daemon";
        serverBus = bus.connect();
        ASSERT_TRUE(serverBus.registerService(u"org.freedesktop.Notifications"_s));
        ASSERT_TRUE(serverBus.registerVirtualObject(u"/org/freedesktop/Notifications"_s, &server));
        desktop = std::make_unique<DesktopNotifications>(bus.connect());
        center = std::make_unique<NotificationScheduler>(*desktop, defaults);
        reminders = std::make_unique<SystemNotifications>(*center, defaults);
        reminders->installAsDelegate();
        client.setAccessTokenProvider(std::make_shared<FixedAccessToken>());
        Repositories::setCurrent(Repositories::on(client));
        PendingWrites::setShared(&pending);
        test::finish(pending.bind(id(77)));
    }
    void TearDown() override {
        PendingWrites::setShared(nullptr);
        Repositories::resetCurrent();
    }

    WidgetSnapshot dayWithABlockAt(int hour, int minute) {
        WidgetSnapshot day;
        day.generatedAt = clock.now();
        WidgetSnapshot::Block block;
        block.id = id(3);
        block.taskId = id(1);
        block.title = u"Write the report"_s;
        block.start = QDateTime(clock.now().date(), QTime(hour, minute), Qt::UTC);
        block.end = block.start.addSecs(3600);
        day.blocks = {block};
        return day;
    }
    void after(std::chrono::milliseconds d) {
        clock.advance(d);
        test::drain();
    }
    void press(const QString& action) {
        QDBusMessage signal = QDBusMessage::createSignal(u"/org/freedesktop/Notifications"_s, u"org.freedesktop.Notifications"_s,
                                                         u"ActionInvoked"_s);
        signal.setArguments({uint(server.shown.size() + 40), action});
        serverBus.send(signal);
    }
};

TEST_F(RemindersTest, WithoutTheUsersYesNothingIsScheduled) {
    test::finish(reminders->scheduleBlocks(dayWithABlockAt(9, 30), std::nullopt));
    EXPECT_TRUE(center->pendingRequests().isEmpty());
    EXPECT_EQ(center->authorizationStatus(), NotificationAuthorization::notDetermined);
}

TEST_F(RemindersTest, ABlockReminderFiresAtItsStartWithItsButtonsAndDoneIsQueuedWhileOffline) {
    ASSERT_TRUE(center->requestAuthorization());
    test::finish(reminders->scheduleBlocks(dayWithABlockAt(9, 30), std::nullopt));
    ASSERT_EQ(center->pendingRequests().size(), 1);
    after(29min);
    EXPECT_TRUE(server.shown.empty());
    after(1min);
    ASSERT_TRUE(test::runUntil([&] { return !server.shown.empty(); }));
    EXPECT_EQ(server.shown[0].summary, u"Write the report"_s);
    EXPECT_TRUE(server.shown[0].body.startsWith(u"Scheduled until "_s));
    EXPECT_EQ(server.shown[0].actions, (QStringList{u"default"_s, u""_s, u"block.done"_s, u"Done"_s, u"block.snooze"_s,
                                                    u"In 10 minutes"_s, u"block.tomorrow"_s, u"Tomorrow"_s}));

    // The backend is away: "Done" waits in the queue instead of being lost.
    transport->enqueueFailure(TransportError(TransportError::Kind::other, u"Connection refused"_s));
    press(u"block.done"_s);
    ASSERT_TRUE(test::runUntil([&] { return outbox.count() == 1; }));
    EXPECT_EQ(outbox.writes().first().mutation, Mutation::setTaskStatus(id(1), TaskStatus::done));
    EXPECT_EQ(transport->requests().first().method, QByteArray("PATCH"));
}

TEST_F(RemindersTest, AReminderDueDuringACallComesAgainTwoMinutesLater) {
    ASSERT_TRUE(center->requestAuthorization());
    bool inCall = true;
    reminders->isInCall = [&inCall] { return inCall; };
    test::finish(reminders->scheduleBlocks(dayWithABlockAt(9, 5), std::nullopt));
    after(5min);
    ASSERT_TRUE(test::runUntil([&] { return center->pendingRequests().size() == 1; }));
    EXPECT_TRUE(server.shown.empty());
    EXPECT_TRUE(center->pendingRequests().first().identifier.startsWith(u"block-again-"_s));
    inCall = false;
    after(2min);
    ASSERT_TRUE(test::runUntil([&] { return !server.shown.empty(); }));
    EXPECT_EQ(server.shown[0].summary, u"Write the report"_s);
}

}  // namespace
}  // namespace velmora
