#pragma once
// Sleep, wake and screen lock of the machine: logind's PrepareForSleep on the system bus and the
// screen saver's ActiveChanged on the session bus. Without the buses the object says it is
// unavailable and never signals.
#include <QDBusConnection>
#include <QObject>

namespace velmora {

class SystemEvents : public QObject {
    Q_OBJECT
public:
    explicit SystemEvents(QDBusConnection systemBus = QDBusConnection::systemBus(),
                          QDBusConnection sessionBus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    static SystemEvents& shared();

    bool isSleepAvailable() const { return sleepAvailable_; }
    bool isLockAvailable() const { return lockAvailable_; }

signals:
    void willSleep();
    void didWake();
    void screenLocked();
    void screenUnlocked();

private slots:
    void prepareForSleep(bool sleeping);
    void screenSaverActiveChanged(bool active);

private:
    bool sleepAvailable_ = false;
    bool lockAvailable_ = false;
};

}  // namespace velmora
