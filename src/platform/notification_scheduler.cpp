#include "platform/notification_scheduler.h"

#include <QCoreApplication>
#include <QPointer>

#include <stdexcept>

#include "foundation/clock.h"
#include "foundation/user_defaults.h"
#include "platform/desktop_notifications.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
// The freedesktop key of a click on the notification itself.
const QString kDefaultKey = u"default"_s;
}  // namespace

NotificationScheduler::NotificationScheduler(DesktopNotifications& desktop, UserDefaults& defaults, QObject* parent)
    : QObject(parent), desktop_(desktop), defaults_(defaults) {
    connect(&desktop_, &DesktopNotifications::actionInvoked, this, &NotificationScheduler::actionInvoked);
    connect(&desktop_, &DesktopNotifications::closed, this,
            [this](const QString& identifier, DesktopNotifications::CloseReason) { delivered_.remove(identifier); });
}

NotificationScheduler::~NotificationScheduler() { removeAllPending(); }

NotificationScheduler& NotificationScheduler::shared() {
    static NotificationScheduler* scheduler =
        new NotificationScheduler(DesktopNotifications::shared(), UserDefaults::standard(), QCoreApplication::instance());
    return *scheduler;
}

void NotificationScheduler::setCategories(const QList<NotificationCategory>& categories) { categories_ = categories; }

NotificationAuthorization NotificationScheduler::authorizationStatus() const {
    if (!desktop_.isAvailable()) return NotificationAuthorization::denied;
    const std::optional<bool> answer = defaults_.valueAs<bool>(authorizationKey);
    if (!answer) return NotificationAuthorization::notDetermined;
    return *answer ? NotificationAuthorization::authorized : NotificationAuthorization::denied;
}

bool NotificationScheduler::requestAuthorization() {
    if (!desktop_.isAvailable()) return false;
    defaults_.setValue(authorizationKey, true);
    return true;
}

void NotificationScheduler::add(const NotificationRequest& request) {
    const NotificationAuthorization status = authorizationStatus();
    if (status != NotificationAuthorization::authorized && status != NotificationAuthorization::provisional)
        throw std::runtime_error("notifications are not allowed");
    removePending({request.identifier});
    std::chrono::milliseconds delay{0};
    const QDateTime now = Clock::system().now();
    switch (request.trigger.kind) {
    case NotificationTrigger::Kind::immediate:
        break;
    case NotificationTrigger::Kind::timeInterval:
        delay = std::chrono::milliseconds(qint64(request.trigger.seconds * 1000));
        break;
    case NotificationTrigger::Kind::calendar: {
        // Minutes are the finest component: the trigger matches the start of that minute.
        QDateTime minute = request.trigger.at.toUTC();
        minute.setTime(QTime(minute.time().hour(), minute.time().minute()));
        delay = std::chrono::milliseconds(now.msecsTo(minute));
        if (delay.count() < 0) return;  // a moment that has passed never comes
        break;
    }
    }
    CancellationToken stop;
    pending_.insert(request.identifier, Pending{request, stop});
    waitAndFire(QPointer<NotificationScheduler>(this), request, delay, stop);
}

QCoro::Task<void> NotificationScheduler::waitAndFire(QPointer<NotificationScheduler> self, NotificationRequest request,
                                                     std::chrono::milliseconds delay, CancellationToken stop) {
    if (delay.count() > 0) {
        const bool waited = co_await Clock::system().sleepUnlessCancelled(delay, stop);
        if (!waited) co_return;
    }
    if (!self || stop.isCancelled()) co_return;
    self->pending_.remove(request.identifier);
    emit self->fired(request.identifier);
    co_await present(self, request);
}

QCoro::Task<void> NotificationScheduler::present(QPointer<NotificationScheduler> self, NotificationRequest request) {
    NotificationPresentation options = NotificationPresentation::bannerAndSound();
    if (self && self->willPresent) {
        const auto decide = self->willPresent;  // its frame outlives a replacement
        options = co_await decide(request);
    }
    if (!self || options.isEmpty()) co_return;
    if (!options.sound) request.content.sound = {};
    self->show(request);
}

void NotificationScheduler::show(const NotificationRequest& request) {
    DesktopNotification notification;
    notification.identifier = request.identifier;
    notification.title = request.content.title;
    notification.body = request.content.body;
    notification.actions.append({kDefaultKey, QString()});  // a click on the notification
    for (const NotificationCategory& category : std::as_const(categories_)) {
        if (category.identifier != request.content.categoryIdentifier) continue;
        for (const NotificationAction& action : category.actions) notification.actions.append({action.identifier, action.title});
    }
    switch (request.content.sound.kind) {
    case NotificationSound::Kind::none: notification.hints.insert(u"suppress-sound"_s, true); break;
    case NotificationSound::Kind::default_: notification.hints.insert(u"sound-name"_s, u"message-new-instant"_s); break;
    case NotificationSound::Kind::named: notification.hints.insert(u"sound-name"_s, request.content.sound.name); break;
    }
    delivered_.insert(request.identifier, request);
    desktop_.show(notification);
}

void NotificationScheduler::actionInvoked(const QString& identifier, const QString& actionKey) {
    const auto it = delivered_.constFind(identifier);
    if (it == delivered_.constEnd() || !didReceive) return;
    NotificationResponse response{actionKey == kDefaultKey ? NotificationResponse::defaultActionIdentifier : actionKey, *it};
    const auto answer = didReceive;
    answer(response);
}

QList<NotificationRequest> NotificationScheduler::pendingRequests() const {
    QList<NotificationRequest> requests;
    for (const Pending& pending : pending_) requests.append(pending.request);
    return requests;
}

void NotificationScheduler::removePending(const QStringList& identifiers) {
    for (const QString& identifier : identifiers) {
        const auto it = pending_.find(identifier);
        if (it == pending_.end()) continue;
        it->stop.cancel();
        pending_.erase(it);
    }
}

void NotificationScheduler::removeAllPending() { removePending(pending_.keys()); }

QList<NotificationRequest> NotificationScheduler::delivered() const { return delivered_.values(); }

}  // namespace velmora
