#pragma once
// The signed-in user's in-app notifications (rows of `notifications` with the profile of whoever
// caused them), and how far a set of notified tasks is planned: status, deadline, next booked
// block and workspace.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include "models/app_notification.h"
#include "models/notification_feed.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError. Moments go out in whole seconds.
class NotificationRepositoring {
public:
    virtual ~NotificationRepositoring() = default;
    // Newest first.
    virtual QCoro::Task<QList<AppNotification>> notifications(QUuid userId, qint64 limit) = 0;
    // Unread ones created after the (whole second of the) moment, newest first.
    virtual QCoro::Task<QList<AppNotification>> unreadSince(QUuid userId, QDateTime since, qint64 limit) = 0;
    // Read now, also when it was read before.
    virtual QCoro::Task<void> markRead(QUuid id) = 0;
    // Rows already read keep their time.
    virtual QCoro::Task<void> markAllRead(QUuid userId) = 0;
    virtual QCoro::Task<void> delete_(QUuid id) = 0;
    // The plan of every task the user can see: `next` is the start of its earliest block that
    // had not ended before today began (in the device's zone). The task and block reads run at
    // once; a failed block read fails the whole answer, whatever the task read did.
    virtual QCoro::Task<QHash<QUuid, NotificationFeed::TaskPlan>> taskPlans(QUuid userId, QList<QUuid> taskIds) = 0;
};

class SupabaseNotificationRepository final : public NotificationRepositoring {
public:
    explicit SupabaseNotificationRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<AppNotification>> notifications(QUuid userId, qint64 limit) override;
    QCoro::Task<QList<AppNotification>> unreadSince(QUuid userId, QDateTime since, qint64 limit) override;
    QCoro::Task<void> markRead(QUuid id) override;
    QCoro::Task<void> markAllRead(QUuid userId) override;
    QCoro::Task<void> delete_(QUuid id) override;
    QCoro::Task<QHash<QUuid, NotificationFeed::TaskPlan>> taskPlans(QUuid userId, QList<QUuid> taskIds) override;

    static const QString& notificationColumns();

private:
    SupabaseClient& client_;
};

}  // namespace velmora
