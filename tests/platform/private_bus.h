#pragma once
// A D-Bus daemon of the test's own, so bus code runs against the real protocol without touching
// the desktop's session bus. Each connection made here is a separate client of that bus.
#include "run_until.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

namespace velmora::test {

class PrivateBus {
public:
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) return;
        process_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                QStringLiteral("--print-address=1")});
        if (!process_.waitForStarted(5000)) return;
        for (int i = 0; i < 100 && !process_.canReadLine(); ++i) process_.waitForReadyRead(100);
        address_ = QString::fromUtf8(process_.readLine()).trimmed();
    }
    ~PrivateBus() {
        for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool isRunning() const { return !address_.isEmpty(); }
    // For other programs (gdbus) to reach the same bus.
    const QString& address() const { return address_; }

    QDBusConnection connect() {
        const QString name = QStringLiteral("test-bus-") + QUuid::createUuid().toString(QUuid::Id128);
        names_.append(name);
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QProcess process_;
    QString address_;
    QStringList names_;
};

}  // namespace velmora::test
