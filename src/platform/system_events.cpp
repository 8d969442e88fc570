#include "platform/system_events.h"

#include <QCoreApplication>
#include <QDBusConnection>

namespace velmora {

SystemEvents::SystemEvents(QObject* parent) : QObject(parent) {
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected())
        sleepAvailable_ = system.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                         QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                                         this, SLOT(prepareForSleep(bool)));
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        const bool freedesktop = session.connect(QString(), QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                 QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"),
                                                 this, SLOT(screenSaverActiveChanged(bool)));
        const bool gnome = session.connect(QString(), QStringLiteral("/org/gnome/ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver"),
                                           QStringLiteral("ActiveChanged"), this, SLOT(screenSaverActiveChanged(bool)));
        lockAvailable_ = freedesktop || gnome;
    }
}

SystemEvents& SystemEvents::shared() {
    static SystemEvents* instance = new SystemEvents(QCoreApplication::instance());
    return *instance;
}

void SystemEvents::prepareForSleep(bool sleeping) {
    if (sleeping) emit willSleep();
    else emit didWake();
}

void SystemEvents::screenSaverActiveChanged(bool active) {
    if (active) emit screenLocked();
    else emit screenUnlocked();
}

}  // namespace velmora
