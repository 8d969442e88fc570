#include "sync/reminder_permission.h"

#include <QCoreApplication>
#include <QPointer>

#include "foundation/user_defaults.h"
#include "sync/system_notifications.h"

namespace velmora {

ReminderPermission::ReminderPermission(UserDefaults& defaults, QObject* parent) : QObject(parent), defaults_(defaults) {
    requestSystem = []() -> QCoro::Task<bool> { co_return co_await SystemNotifications::shared().requestAuthorization(); };
}

ReminderPermission& ReminderPermission::shared() {
    static ReminderPermission* permission = new ReminderPermission(UserDefaults::standard(), QCoreApplication::instance());
    return *permission;
}

void ReminderPermission::setAsking(bool asking) {
    if (isAsking_ == asking) return;
    isAsking_ = asking;
    emit isAskingChanged();
}

void ReminderPermission::offer(int waiting, const QDateTime& now) {
    if (waiting <= 0 || isAsking_) return;
    const double deferredAt = defaults_.doubleValue(deferredKey);
    // A stamp later than now (a clock set back) keeps the ask quiet too.
    if (deferredAt > 0 && now.toMSecsSinceEpoch() / 1000.0 - deferredAt < quietSeconds) return;
    if (waiting_ != waiting) {
        waiting_ = waiting;
        emit waitingChanged();
    }
    setAsking(true);
}

void ReminderPermission::later(const QDateTime& now) {
    defaults_.setValue(deferredKey, now.toMSecsSinceEpoch() / 1000.0);
    setAsking(false);
}

QCoro::Task<void> ReminderPermission::allow() {
    QPointer<ReminderPermission> self(this);
    setAsking(false);
    const auto ask = requestSystem;
    const bool granted = ask ? co_await ask() : false;
    if (!self || !granted || !self->reschedule) co_return;
    const auto again = self->reschedule;
    co_await again();
}

}  // namespace velmora
