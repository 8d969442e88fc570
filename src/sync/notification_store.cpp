#include "sync/notification_store.h"

#include <QGuiApplication>

#include "backend/app_error.h"
#include "foundation/clock.h"
#include "foundation/user_defaults.h"
#include "foundation/uuid_text.h"
#include "models/notification_feed.h"
#include "models/system_notification_kind.h"
#include "platform/dock_badge.h"
#include "platform/notification_scheduler.h"
#include "repositories/notification_repository.h"

namespace velmora {
using namespace Qt::StringLiterals;

NotificationStore::NotificationStore(std::shared_ptr<NotificationRepositoring> repository, NotificationScheduler* center,
                                     DockBadge* badge, UserDefaults* defaults, QObject* parent)
    : QObject(parent),
      repository_(std::move(repository)),
      center_(center),
      badge_(badge ? badge : &DockBadge::shared()),
      defaults_(defaults ? defaults : &UserDefaults::standard()) {
    isAppActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
}

NotificationScheduler& NotificationStore::center() const { return center_ ? *center_ : NotificationScheduler::shared(); }

void NotificationStore::setNotifications(const QList<AppNotification>& rows) {
    if (notifications_ == rows) return;
    notifications_ = rows;
    emit notificationsChanged();
}

void NotificationStore::setLoading(bool loading) {
    if (isLoading_ == loading) return;
    isLoading_ = loading;
    emit isLoadingChanged();
}

void NotificationStore::setFailure(std::exception_ptr error) {
    const AppError mapped = AppError::from(error);
    const std::optional<QString> message = mapped.isCancelled() ? std::nullopt : std::optional<QString>(mapped.userMessage());
    if (errorMessage_ == message) return;
    errorMessage_ = message;
    emit errorMessageChanged();
}

void NotificationStore::setUser(std::optional<QUuid> userId) {
    if (userId == userId_) return;
    userId_ = userId;
    setLoading(false);  // a load still running for the previous user will not land
    setNotifications({});
    if (unreadCount_ != 0) {
        unreadCount_ = 0;
        emit unreadCountChanged();
    }
    updateDockBadge();
}

QCoro::Task<void> NotificationStore::refresh() {
    if (!userId_) co_return;
    QPointer<NotificationStore> self(this);
    const QUuid user = *userId_;
    setLoading(true);
    QList<AppNotification> rows;
    std::exception_ptr failure;
    try {
        rows = co_await repository_->notifications(user, loadLimit);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // Rows of a user who is no longer bound never land.
    if (userId_ != user) co_return;
    if (failure) {
        setFailure(failure);
    } else {
        setNotifications(rows);
        recount();
    }
    setLoading(false);
}

void NotificationStore::apply(const RealtimeService::Change& change) {
    if (change.table != RealtimeService::Table::notifications || !userId_) return;
    using Kind = RealtimeService::Change::Kind;
    if (change.kind == Kind::delete_) {
        if (!change.recordId) return;
        QList<AppNotification> rows = notifications_;
        if (rows.removeIf([&change](const AppNotification& n) { return n.id == *change.recordId; }) == 0) return;
        setNotifications(rows);
        recount();
        return;
    }
    if (!change.notification || change.notification->userId != *userId_) return;
    const AppNotification& row = *change.notification;
    QList<AppNotification> rows = notifications_;
    qsizetype index = -1;
    for (qsizetype i = 0; i < rows.size() && index < 0; ++i)
        if (rows[i].id == row.id) index = i;
    if (change.kind == Kind::insert) {
        if (index >= 0) return;
        rows.prepend(row);
        setNotifications(rows);
        recount();
        postSystemBanner(row);
        return;
    }
    if (index < 0) return;  // an update of a row never loaded
    rows[index] = row;
    setNotifications(rows);
    recount();
}

QCoro::Task<void> NotificationStore::markRead(AppNotification notification) {
    if (notification.readAt) co_return;
    qsizetype index = -1;
    for (qsizetype i = 0; i < notifications_.size() && index < 0; ++i)
        if (notifications_[i].id == notification.id) index = i;
    if (index < 0) co_return;
    QPointer<NotificationStore> self(this);
    const AppNotification before = notifications_[index];
    QList<AppNotification> rows = notifications_;
    rows[index].readAt = Clock::system().now();
    setNotifications(rows);
    recount();
    std::exception_ptr failure;
    try {
        co_await repository_->markRead(notification.id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !failure) co_return;
    QList<AppNotification> undone = notifications_;
    for (AppNotification& row : undone)
        if (row.id == before.id) {
            row = before;
            break;
        }
    setNotifications(undone);
    recount();
    setFailure(failure);
}

QCoro::Task<void> NotificationStore::markAllRead() {
    if (!userId_ || unreadCount_ <= 0) co_return;
    const QDateTime now = Clock::system().now();
    QList<AppNotification> rows = notifications_;
    for (AppNotification& row : rows)
        if (!row.readAt) row.readAt = now;
    const auto write = [repository = repository_, user = *userId_]() -> QCoro::Task<void> { co_await repository->markAllRead(user); };
    co_await showThenWrite(std::move(rows), write);
}

QCoro::Task<void> NotificationStore::delete_(QUuid id) {
    QList<AppNotification> rows = notifications_;
    rows.removeIf([&id](const AppNotification& n) { return n.id == id; });
    const auto write = [repository = repository_, id]() -> QCoro::Task<void> { co_await repository->delete_(id); };
    co_await showThenWrite(std::move(rows), write);
}

QCoro::Task<void> NotificationStore::showThenWrite(QList<AppNotification> rows, std::function<QCoro::Task<void>()> write) {
    QPointer<NotificationStore> self(this);
    const QList<AppNotification> before = notifications_;
    setNotifications(rows);
    recount();
    std::exception_ptr failure;
    try {
        co_await write();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !failure) co_return;
    setNotifications(before);
    recount();
    setFailure(failure);
}

QCoro::Task<void> NotificationStore::requestSystemPermission() {
    const NotificationAuthorization status = center().authorizationStatus();
    const bool allowed = status == NotificationAuthorization::authorized || status == NotificationAuthorization::provisional;
    if (systemNotificationsAllowed_ != allowed) {
        systemNotificationsAllowed_ = allowed;
        emit systemNotificationsAllowedChanged();
    }
    co_return;
}

QCoro::Task<void> NotificationStore::askSystemPermission() {
    NotificationScheduler& scheduler = center();
    bool allowed = false;
    switch (scheduler.authorizationStatus()) {
    case NotificationAuthorization::notDetermined: allowed = scheduler.requestAuthorization(); break;
    case NotificationAuthorization::authorized:
    case NotificationAuthorization::provisional: allowed = true; break;
    case NotificationAuthorization::denied:
    case NotificationAuthorization::ephemeral: allowed = false; break;
    }
    if (systemNotificationsAllowed_ != allowed) {
        systemNotificationsAllowed_ = allowed;
        emit systemNotificationsAllowedChanged();
    }
    co_return;
}

void NotificationStore::recount() {
    const qint64 count = NotificationFeed::countUnread(notifications_);
    if (unreadCount_ != count) {
        unreadCount_ = count;
        emit unreadCountChanged();
    }
    updateDockBadge();
}

void NotificationStore::updateDockBadge() {
    badge_->setBadgeLabel(unreadCount_ >= 1 ? std::optional<QString>(QString::number(unreadCount_)) : std::nullopt);
}

bool NotificationStore::roundUpHoldsBanner(const QString& type, const UserDefaults& defaults) {
    if (!defaults.valueAs<bool>(u"coach.roundUp.enabled"_s).value_or(true)) return false;
    const std::optional<QString> overlay = defaults.string(u"focus.overlay"_s);
    if (overlay && (*overlay == u"object"_s || *overlay == u"lens"_s || *overlay == u"room"_s)) return false;
    if (!defaults.valueAs<bool>(u"coach.betweenSessions"_s).value_or(true)) return false;
    const std::optional<QString> banners = defaults.string(u"coach.roundUp.banners"_s);
    if (!banners || *banners == u"none"_s) return true;
    if (*banners == u"asks"_s) return !SystemNotificationKinds::fromRaw(type).has_value();
    if (*banners == u"all"_s) return false;
    return true;
}

void NotificationStore::postSystemBanner(const AppNotification& notification) {
    if (systemNotificationsAllowed_ != true) return;
    if (isAppActive && isAppActive()) return;
    if (roundUpHoldsBanner(notification.type, *defaults_)) return;
    NotificationRequest request;
    request.identifier = uuidUpper(notification.id);
    request.content.title = notification.title;
    request.content.body = notification.body.value_or(QString());
    request.content.sound = NotificationSound::defaultSound();
    try {
        center().add(request);
    } catch (...) {
    }
}

}  // namespace velmora
