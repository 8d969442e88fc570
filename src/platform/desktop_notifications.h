#pragma once
// System notifications through the freedesktop notification service on the session bus, with
// action buttons. Notifications are named by the caller's identifier; the service's own numbers
// stay inside. Without a session bus or a notification service the notifier says so
// (isAvailable false) and drops what it is asked to show.
#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace velmora {

struct DesktopNotification {
    QString identifier;  // the caller's name for it, such as "capture-…"
    QString title;
    QString body;
    struct Action {
        QString key;
        QString label;
    };
    QList<Action> actions;
    QString iconName = QStringLiteral("velmora");
    int timeoutMs = -1;  // the server's default
    QVariantMap hints;   // extra hints ("sound-name", "suppress-sound"…)
};

class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    static DesktopNotifications& shared();

    bool isAvailable() const { return available_; }

    // Shows the notification (replacing an earlier one with the same identifier); `shown` learns
    // whether the service took it.
    void show(const DesktopNotification& notification, std::function<void(bool)> shown = {});
    void close(const QString& identifier);

    // How a notification ended, as the service reports it.
    enum class CloseReason { expired = 1, dismissed = 2, closedByCall = 3, undefined = 4 };

signals:
    void actionInvoked(const QString& identifier, const QString& actionKey);
    void closed(const QString& identifier, velmora::DesktopNotifications::CloseReason reason);

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onClosed(uint id, uint reason);

private:
    QDBusConnection bus_;
    bool available_ = false;
    QHash<QString, uint> serverIds_;
    QHash<uint, QString> identifiers_;
};

}  // namespace velmora
