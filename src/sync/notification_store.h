#pragma once
// The signed-in user's in-app notifications: the newest rows, the unread count and the
// launcher's badge. Marking read and deleting change the list at once and undo the change when
// the backend refuses; realtime changes fold in without a reload; a row that arrives while the
// app is in the background becomes a desktop banner, unless the coach's round-up shows it
// instead. On the GUI thread.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "models/app_notification.h"
#include "sync/realtime_service.h"

namespace velmora {

class DockBadge;
class NotificationRepositoring;
class NotificationScheduler;
class UserDefaults;

class NotificationStore : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 loadLimit = 50;

    // The centre, badge and defaults are the app's own unless given.
    explicit NotificationStore(std::shared_ptr<NotificationRepositoring> repository, NotificationScheduler* center = nullptr,
                               DockBadge* badge = nullptr, UserDefaults* defaults = nullptr, QObject* parent = nullptr);

    const QList<AppNotification>& notifications() const { return notifications_; }
    qint64 unreadCount() const { return unreadCount_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    const std::optional<bool>& systemNotificationsAllowed() const { return systemNotificationsAllowed_; }
    const std::optional<QUuid>& userId() const { return userId_; }

    // Whether the app is in front (the application's state by default).
    std::function<bool()> isAppActive;

    // Another user empties the list and clears the badge; the same user changes nothing.
    void setUser(std::optional<QUuid> userId);
    QCoro::Task<void> refresh();
    void apply(const RealtimeService::Change& change);
    QCoro::Task<void> markRead(AppNotification notification);
    QCoro::Task<void> markAllRead();
    QCoro::Task<void> delete_(QUuid id);
    // Whether banners may be shown: the answer the user already gave, never a prompt of its own.
    QCoro::Task<void> requestSystemPermission();
    // Asks the centre, as the system would: only a question never answered is put; an earlier
    // answer (or a desktop without notifications) is returned as it stands. The answer is stored.
    QCoro::Task<void> askSystemPermission();
    void recount();
    void updateDockBadge();
    void postSystemBanner(const AppNotification& notification);
    // Whether the coach's round-up shows notifications of this type instead of a banner.
    static bool roundUpHoldsBanner(const QString& type, const UserDefaults& defaults);

signals:
    void notificationsChanged();
    void unreadCountChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void systemNotificationsAllowedChanged();

private:
    // Shows `rows` at once, then sends the write; a write that fails puts back what was shown.
    QCoro::Task<void> showThenWrite(QList<AppNotification> rows, std::function<QCoro::Task<void>()> write);
    void setNotifications(const QList<AppNotification>& rows);
    void setLoading(bool loading);
    void setFailure(std::exception_ptr error);
    NotificationScheduler& center() const;

    std::shared_ptr<NotificationRepositoring> repository_;
    NotificationScheduler* center_;
    DockBadge* badge_;
    UserDefaults* defaults_;
    QList<AppNotification> notifications_;
    qint64 unreadCount_ = 0;
    bool isLoading_ = false;
    std::optional<QString> errorMessage_;
    std::optional<bool> systemNotificationsAllowed_;
    std::optional<QUuid> userId_;
};

}  // namespace velmora
