#include "foundation/notification_center.h"

#include "foundation/async.h"

#include <QCoreApplication>

namespace velmora {

NotificationCenter::NotificationCenter(QObject* parent) : QObject(parent) {}

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers and posts may outlive the application object at shutdown.
    static auto* center = [] {
        auto* c = new NotificationCenter;
        if (auto* app = QCoreApplication::instance()) {
            c->moveToThread(app->thread());
        }
        return c;
    }();
    return *center;
}

void NotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo) {
    Notification notification{name, object, userInfo};
    if (isMainThread()) {
        emit posted(notification);
        return;
    }
    // Delivered from the centre's own (main) thread; dropped if the centre is gone by then.
    QMetaObject::invokeMethod(
        this, [this, notification = std::move(notification)] { emit posted(notification); }, Qt::QueuedConnection);
}

NotificationCenter::ObserverToken NotificationCenter::observe(const QString& name, const QObject* context,
                                                              Handler handler) {
    return connect(
        this, &NotificationCenter::posted, context ? context : this,
        [name, handler = std::move(handler)](const Notification& notification) {
            if (name.isEmpty() || notification.name == name) {
                handler(notification);
            }
        },
        Qt::DirectConnection);
}

void NotificationCenter::removeObserver(const ObserverToken& token) {
    disconnect(token);
}

}  // namespace velmora
