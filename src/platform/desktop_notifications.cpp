#include "platform/desktop_notifications.h"

#include "platform/platform_logging.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace velmora {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
}  // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection connection, QObject* parent)
    : QObject(parent), bus_(std::move(connection)) {
    QDBusConnection& bus = bus_;
    if (!bus.isConnected() || !bus.interface()) return;
    const auto registered = bus.interface()->isServiceRegistered(kService);
    const auto activatable = bus.interface()->activatableServiceNames();
    available_ = (registered.isValid() && registered.value()) ||
                 (activatable.isValid() && activatable.value().contains(kService));
    if (!available_) return;
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

DesktopNotifications& DesktopNotifications::shared() {
    static DesktopNotifications* instance = new DesktopNotifications(QDBusConnection::sessionBus(), QCoreApplication::instance());
    return *instance;
}

void DesktopNotifications::show(const DesktopNotification& notification, std::function<void(bool)> shown) {
    if (!available_) {
        if (shown) shown(false);
        return;
    }
    QStringList actions;
    for (const auto& action : notification.actions) actions << action.key << action.label;
    QVariantMap hints = notification.hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("velmora"));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << QCoreApplication::applicationName() << serverIds_.value(notification.identifier, 0u)
         << notification.iconName << notification.title << notification.body << actions << hints
         << notification.timeoutMs;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    const QString identifier = notification.identifier;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, identifier, shown = std::move(shown)](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError()) {
                    qCInfo(lcPlatform) << "notification service refused a notification:" << reply.error().name();
                    if (shown) shown(false);
                    return;
                }
                if (const auto old = serverIds_.find(identifier); old != serverIds_.end()) identifiers_.remove(*old);
                serverIds_.insert(identifier, reply.value());
                identifiers_.insert(reply.value(), identifier);
                if (shown) shown(true);
            });
}

void DesktopNotifications::close(const QString& identifier) {
    const auto it = serverIds_.find(identifier);
    if (it == serverIds_.end() || !available_) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification"));
    call << *it;
    bus_.asyncCall(call);
}

void DesktopNotifications::onActionInvoked(uint id, const QString& actionKey) {
    const auto it = identifiers_.find(id);
    if (it == identifiers_.end()) return;  // another program's notification
    emit actionInvoked(*it, actionKey);
}

void DesktopNotifications::onClosed(uint id, uint reason) {
    const auto it = identifiers_.find(id);
    if (it == identifiers_.end()) return;
    const QString identifier = *it;
    identifiers_.erase(it);
    serverIds_.remove(identifier);
    const auto why = reason >= 1 && reason <= 4 ? CloseReason(reason) : CloseReason::undefined;
    emit closed(identifier, why);
}

}  // namespace velmora
