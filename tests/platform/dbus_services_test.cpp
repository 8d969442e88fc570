// The bus-facing services against fakes of the desktop's services on a private bus.
#include "platform/desktop_notifications.h"
#include "platform/single_instance.h"
#include "platform/system_events.h"
#include "platform/theme_service.h"
#include "private_bus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QThread>
#include <gtest/gtest.h>

namespace velmora {
namespace {


// The desktop portal's settings, answering from a thread of its own so a blocking read works.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint colorScheme = 1;

public slots:
    QDBusVariant Read(const QString& group, const QString& key) {
        if (group == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(true)));
    }
};

class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        uint replaces;
        QString summary;
        QString body;
        QStringList actions;
    };
    std::vector<Shown> shown;

public slots:
    uint Notify(const QString&, uint replaces, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int) {
        shown.push_back({replaces, summary, body, actions});
        return replaces != 0 ? replaces : uint(shown.size() + 40);
    }
    void CloseNotification(uint) {}
};

struct Bus : ::testing::Test {
    test::PrivateBus bus;
    void SetUp() override {
        if (!bus.isRunning()) GTEST_SKIP() << "no dbus-daemon";
    }
    static void emitSignal(QDBusConnection& from, const QString& path, const QString& iface, const QString& name,
                           const QVariantList& args) {
        QDBusMessage signal = QDBusMessage::createSignal(path, iface, name);
        signal.setArguments(args);
        from.send(signal);
    }
};

TEST_F(Bus, SecondLaunchHandsOffOverTheSessionBus) {
    const QString key = QStringLiteral("com.velmora.test") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance first(key, SingleInstance::Transport::dbus, bus.connect());
    ASSERT_TRUE(first.claim());
    EXPECT_EQ(first.activeTransport(), SingleInstance::Transport::dbus);
    std::vector<LaunchRequest> received;
    QStringList texts;
    QObject::connect(&first, &SingleInstance::requestReceived, [&](const LaunchRequest& r) { received.push_back(r); });
    QObject::connect(&first, &SingleInstance::makeTaskRequested, [&](const QString& t) { texts.append(t); });

    SingleInstance second(key, SingleInstance::Transport::dbus, bus.connect());
    EXPECT_FALSE(second.claim());
    LaunchRequest request;
    request.urls = {QUrl(QStringLiteral("velmora://section/today"))};
    ASSERT_TRUE(second.handOff(request));
    ASSERT_TRUE(second.sendMakeTask(QStringLiteral("Book the venue")));
    QStringList shortcuts;
    QObject::connect(&first, &SingleInstance::shortcutRequested, [&](const QString& name) { shortcuts.append(name); });
    ASSERT_TRUE(second.sendShortcut(QStringLiteral("whats-next")));
    ASSERT_TRUE(test::runUntil([&] { return !received.empty() && !texts.isEmpty() && !shortcuts.isEmpty(); }));
    EXPECT_EQ(received.front(), request);
    EXPECT_EQ(texts, QStringList{QStringLiteral("Book the venue")});
    EXPECT_EQ(shortcuts, QStringList{QStringLiteral("whats-next")});
}

TEST_F(Bus, NotificationsGoOutWithActionsAndComeBackByOurIdentifier) {
    QDBusConnection serverBus = bus.connect();
    FakeNotificationServer server;
    ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    ASSERT_TRUE(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server, QDBusConnection::ExportAllSlots));

    DesktopNotifications notifications(bus.connect());
    ASSERT_TRUE(notifications.isAvailable());
    std::vector<std::pair<QString, QString>> actions;
    std::vector<QString> closed;
    QObject::connect(&notifications, &DesktopNotifications::actionInvoked,
                     [&](const QString& id, const QString& key) { actions.emplace_back(id, key); });
    QObject::connect(&notifications, &DesktopNotifications::closed, [&](const QString& id, auto) { closed.push_back(id); });

    std::optional<bool> shown;
    notifications.show({QStringLiteral("capture-1"), QStringLiteral("Task added"), QStringLiteral("Call the bank"),
                        {{QStringLiteral("open"), QStringLiteral("Open")}}},
                       [&](bool ok) { shown = ok; });
    ASSERT_TRUE(test::runUntil([&] { return shown.has_value(); }));
    EXPECT_TRUE(*shown);
    ASSERT_EQ(server.shown.size(), 1u);
    EXPECT_EQ(server.shown[0].summary, QStringLiteral("Task added"));
    EXPECT_EQ(server.shown[0].actions, (QStringList{QStringLiteral("open"), QStringLiteral("Open")}));
    const uint serverId = 41;

    shown.reset();  // showing it again replaces the one on screen
    notifications.show({QStringLiteral("capture-1"), QStringLiteral("Task added"), QStringLiteral("Call the bank today")},
                       [&](bool ok) { shown = ok; });
    ASSERT_TRUE(test::runUntil([&] { return shown.has_value(); }));
    EXPECT_EQ(server.shown.back().replaces, serverId);

    const QString path = QStringLiteral("/org/freedesktop/Notifications");
    const QString iface = QStringLiteral("org.freedesktop.Notifications");
    emitSignal(serverBus, path, iface, QStringLiteral("ActionInvoked"), {999u, QStringLiteral("open")});  // not ours
    emitSignal(serverBus, path, iface, QStringLiteral("ActionInvoked"), {serverId, QStringLiteral("open")});
    emitSignal(serverBus, path, iface, QStringLiteral("NotificationClosed"), {serverId, 2u});
    ASSERT_TRUE(test::runUntil([&] { return !closed.empty(); }));
    EXPECT_EQ(actions, (std::vector<std::pair<QString, QString>>{{QStringLiteral("capture-1"), QStringLiteral("open")}}));
    EXPECT_EQ(closed, std::vector<QString>{QStringLiteral("capture-1")});
}

TEST_F(Bus, NoNotificationServiceMeansUnavailable) {
    DesktopNotifications notifications(bus.connect());
    EXPECT_FALSE(notifications.isAvailable());
    std::optional<bool> shown;
    notifications.show({QStringLiteral("x"), QStringLiteral("t"), QString()}, [&](bool ok) { shown = ok; });
    EXPECT_EQ(shown, false);
}

TEST_F(Bus, ThemeFollowsThePortal) {
    QDBusConnection portalBus = bus.connect();
    QThread thread;
    auto* portal = new FakePortal;
    portal->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, portal, &QObject::deleteLater);
    thread.start();
    ASSERT_TRUE(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    ASSERT_TRUE(portalBus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal, QDBusConnection::ExportAllSlots));

    ThemeService theme(bus.connect());
    theme.setPreference(AppearancePreference::system);
    EXPECT_EQ(theme.systemScheme(), ColorScheme::dark);
    EXPECT_TRUE(theme.isDark());
    EXPECT_FALSE(theme.reduceMotion());  // animations enabled

    emitSignal(portalBus, QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.freedesktop.portal.Settings"),
               QStringLiteral("SettingChanged"),
               {QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), QVariant::fromValue(QDBusVariant(2u))});
    ASSERT_TRUE(test::runUntil([&] { return !theme.isDark(); }));
    thread.quit();
    thread.wait();
}

TEST_F(Bus, SleepAndLockSignalsBecomeSystemEvents) {
    QDBusConnection systemSide = bus.connect();
    ASSERT_TRUE(systemSide.registerService(QStringLiteral("org.freedesktop.login1")));
    SystemEvents events(bus.connect(), bus.connect());
    EXPECT_TRUE(events.isSleepAvailable());
    EXPECT_TRUE(events.isLockAvailable());
    QStringList seen;
    QObject::connect(&events, &SystemEvents::willSleep, [&] { seen << QStringLiteral("sleep"); });
    QObject::connect(&events, &SystemEvents::didWake, [&] { seen << QStringLiteral("wake"); });
    QObject::connect(&events, &SystemEvents::screenLocked, [&] { seen << QStringLiteral("lock"); });
    QObject::connect(&events, &SystemEvents::screenUnlocked, [&] { seen << QStringLiteral("unlock"); });

    const QString login = QStringLiteral("/org/freedesktop/login1");
    const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    emitSignal(systemSide, login, manager, QStringLiteral("PrepareForSleep"), {true});
    emitSignal(systemSide, login, manager, QStringLiteral("PrepareForSleep"), {false});
    emitSignal(systemSide, QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
               QStringLiteral("ActiveChanged"), {true});
    emitSignal(systemSide, QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
               QStringLiteral("ActiveChanged"), {false});
    ASSERT_TRUE(test::runUntil([&] { return seen.size() == 4; }));
    // The two buses deliver independently; within each the order holds.
    EXPECT_LT(seen.indexOf(QStringLiteral("sleep")), seen.indexOf(QStringLiteral("wake")));
    EXPECT_LT(seen.indexOf(QStringLiteral("lock")), seen.indexOf(QStringLiteral("unlock")));
}

}  // namespace
}  // namespace velmora

#include "dbus_services_test.moc"
