#pragma once
// The app's own ask for notification permission, before the system would be asked: shown only
// when today has blocks to come that would get a start reminder while the permission is not yet
// decided. "Not now" keeps it quiet for three days ("systemNotifications.askDeferredAt");
// "Remind me" asks, and once allowed the day is scheduled again. On the GUI thread.
#include <QDateTime>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>

namespace velmora {

class UserDefaults;

class ReminderPermission : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 quietSeconds = 259200;
    static inline const QString deferredKey = QStringLiteral("systemNotifications.askDeferredAt");

    explicit ReminderPermission(UserDefaults& defaults, QObject* parent = nullptr);
    static ReminderPermission& shared();

    bool isAsking() const { return isAsking_; }
    int waiting() const { return waiting_; }

    // Schedules the reminders again (the today store's refresh); set at launch.
    std::function<QCoro::Task<void>()> reschedule;
    // How the system is asked; SystemNotifications::requestAuthorization by default.
    std::function<QCoro::Task<bool>()> requestSystem;

    // Shows the ask for `waiting` blocks unless it shows already or was put off less than three
    // days before `now`.
    void offer(int waiting, const QDateTime& now);
    // "Not now".
    void later(const QDateTime& now);
    // "Remind me".
    QCoro::Task<void> allow();

signals:
    void isAskingChanged();
    void waitingChanged();

private:
    void setAsking(bool asking);
    UserDefaults& defaults_;
    bool isAsking_ = false;
    int waiting_ = 0;
};

}  // namespace velmora
