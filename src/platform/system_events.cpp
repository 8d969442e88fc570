#include "platform/system_events.h"

#include <QCoreApplication>
#include <QDBusConnection>

namespace velmora {

SystemEvents::SystemEvents(QDBusConnection system, QDBusConnection session, QObject* parent) : QObject(parent) {
    if (system.isConnected())
        sleepAvailable_ = system.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                                         QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                                         this, SLOT(prepareForSleep(bool)));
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
    static SystemEvents* instance = new SystemEvents(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), QCoreApplication::instance());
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
