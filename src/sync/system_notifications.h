#pragma once
// The app's system notifications: a reminder at the start of every remaining block of today
// ("Done", "In 10 minutes", "Tomorrow"), the notice that a block is over while the user is still
// in its task's app ("Keep going, 15 more", "Done"), and team-chat messages. It answers the
// notification centre as its delegate: a block reminder arriving during a call is held back and
// comes again two minutes later, and the actions write through the task and calendar
// repositories; a write that fails for lack of network waits in the offline queue. The switch
// "systemNotifications.enabled" gates reminders, overrun notices and team-chat notices. On the
// GUI thread.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

#include "bridge/widget_snapshot.h"
#include "platform/notification_scheduler.h"

namespace velmora {

class UserDefaults;

class SystemNotifications : public QObject {
    Q_OBJECT
public:
    // A calendar block carried through a notification's userInfo.
    struct ScheduledBlock {
        QUuid id;
        QDateTime start;  // the epoch when the userInfo had none
        QDateTime end;
        bool hasTimes = false;  // both "start" and "end" were numbers
        static ScheduledBlock fromUserInfo(const QUuid& id, const QVariantMap& userInfo);
    };

    SystemNotifications(NotificationScheduler& center, UserDefaults& defaults, QObject* parent = nullptr);
    static SystemNotifications& shared();

    static QList<NotificationCategory> categories();
    // "systemNotifications.enabled": true when absent or not a Boolean.
    bool isEnabled() const;

    NotificationScheduler& center() const { return center_; }
    bool didAsk() const { return didAsk_; }
    int lastStatus() const { return lastStatus_; }

    // Whether the user is in a call now; set once at launch.
    std::function<bool()> isInCall;
    // How a task's link is opened (a click on a block reminder); the desktop's handler without one.
    std::function<void(const QUrl&)> openUrl;

    // Makes this the centre's delegate and gives it the categories.
    void installAsDelegate();

    // Asks once per process; afterwards only reads the status.
    QCoro::Task<bool> requestAuthorization();
    QCoro::Task<bool> refreshAuthorization();
    // Rebuilds the pending block-start reminders from the day's snapshot.
    QCoro::Task<void> scheduleBlocks(WidgetSnapshot snapshot, std::optional<QUuid> workspaceId);
    QCoro::Task<void> notifyOverrun(WidgetSnapshot::Block block, QString appName, double seconds);
    QCoro::Task<void> notifyTeamMessage(QString title, QString body, QUuid channelId, std::optional<QString> sound);
    // The authorisation and the number of pending block reminders.
    QCoro::Task<std::pair<NotificationAuthorization, int>> pendingState();
    // There is no link to the desktop's notification settings: nothing happens.
    static void openSystemSettings() {}

    // The delegate's two answers.
    QCoro::Task<NotificationPresentation> presentationOptions(NotificationRequest request);
    QCoro::Task<void> handle(NotificationResponse response);

    // "Scheduled until 14:30.", in the locale's short time style.
    static QString blockStartBody(const QDateTime& end);

private:
    void deferDuringCall(const NotificationRequest& request);
    void perform(const QString& action, const QUuid& taskId, const std::optional<ScheduledBlock>& block,
                 const NotificationRequest& request);
    static QCoro::Task<void> markDone(QUuid taskId);
    static QCoro::Task<void> keepGoing(ScheduledBlock block);
    static QCoro::Task<void> moveToTomorrow(QUuid taskId, std::optional<ScheduledBlock> block);

    NotificationScheduler& center_;
    UserDefaults& defaults_;
    bool didAsk_ = false;
    int lastStatus_ = 0;
};

}  // namespace velmora
