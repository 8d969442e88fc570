#pragma once
// The app's notification centre in place of the system's scheduling one: requests are kept by
// identifier (a new request replaces a pending one of the same identifier), fire on the clock
// (at a wall-clock minute, after a number of seconds, or at once), and are shown through the
// desktop notification service with their category's actions as buttons. At the moment a request
// fires the delegate decides how it is presented (nothing shown for empty options), and an
// action the user picks, or a click on the notification, goes back to the delegate.
//
// Authorisation is the answer the user gave the app's own ask, kept in the user defaults under
// "systemNotifications.authorized": not determined until then; always denied when the desktop
// has no notification service. Pending requests live in memory: the app schedules them again
// after every start.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/cancellation.h"

namespace velmora {

class DesktopNotifications;
class UserDefaults;

enum class NotificationAuthorization { notDetermined = 0, denied = 1, authorized = 2, provisional = 3, ephemeral = 4 };

struct NotificationSound {
    enum class Kind { none, default_, named };
    Kind kind = Kind::none;
    QString name;
    static NotificationSound defaultSound() { return {Kind::default_, {}}; }
    static NotificationSound named(QString name) { return {Kind::named, std::move(name)}; }
    friend bool operator==(const NotificationSound&, const NotificationSound&) = default;
};

struct NotificationContent {
    QString title;
    QString body;
    QString categoryIdentifier;  // empty: no buttons
    QString threadIdentifier;
    NotificationSound sound;
    QVariantMap userInfo;
    friend bool operator==(const NotificationContent&, const NotificationContent&) = default;
};

struct NotificationTrigger {
    enum class Kind { immediate, calendar, timeInterval };
    Kind kind = Kind::immediate;
    QDateTime at;          // calendar: the wall-clock minute to fire at (seconds ignored)
    double seconds = 0;    // timeInterval: from the moment it is added
    bool repeats = false;  // kept for completeness; never set by this app

    static NotificationTrigger immediate() { return {}; }
    static NotificationTrigger calendarMinute(const QDateTime& at) { return {Kind::calendar, at, 0, false}; }
    static NotificationTrigger after(double seconds) { return {Kind::timeInterval, {}, seconds, false}; }
    friend bool operator==(const NotificationTrigger&, const NotificationTrigger&) = default;
};

struct NotificationRequest {
    QString identifier;
    NotificationContent content;
    NotificationTrigger trigger;
    friend bool operator==(const NotificationRequest&, const NotificationRequest&) = default;
};

struct NotificationAction {
    QString identifier;
    QString title;
};

struct NotificationCategory {
    QString identifier;
    QList<NotificationAction> actions;
};

struct NotificationResponse {
    static inline const QString defaultActionIdentifier = QStringLiteral("com.apple.UNNotificationDefaultActionIdentifier");
    QString actionIdentifier;  // an action's identifier, or defaultActionIdentifier for a click
    NotificationRequest request;
};

struct NotificationPresentation {
    bool banner = false;
    bool sound = false;
    bool isEmpty() const { return !banner && !sound; }
    static NotificationPresentation bannerAndSound() { return {true, true}; }
    friend bool operator==(const NotificationPresentation&, const NotificationPresentation&) = default;
};

class NotificationScheduler : public QObject {
    Q_OBJECT
public:
    NotificationScheduler(DesktopNotifications& desktop, UserDefaults& defaults, QObject* parent = nullptr);
    ~NotificationScheduler() override;
    // Over the desktop's notification service and the standard defaults.
    static NotificationScheduler& shared();

    static inline const QString authorizationKey = QStringLiteral("systemNotifications.authorized");

    // How a request is presented when it fires; banner and sound without one.
    std::function<QCoro::Task<NotificationPresentation>(NotificationRequest)> willPresent;
    // What the user picked on a shown notification.
    std::function<QCoro::Task<void>(NotificationResponse)> didReceive;

    void setCategories(const QList<NotificationCategory>& categories);
    const QList<NotificationCategory>& categories() const { return categories_; }

    NotificationAuthorization authorizationStatus() const;
    // The app's own ask was answered yes: authorised from now on, unless the desktop cannot show
    // notifications at all. Answers whether notifications are allowed.
    bool requestAuthorization();

    // Schedules (or replaces) the request. Throws std::runtime_error when it cannot be shown at
    // all (no notification service, or not authorised).
    void add(const NotificationRequest& request);
    QList<NotificationRequest> pendingRequests() const;
    void removePending(const QStringList& identifiers);
    void removeAllPending();
    // Requests shown and still on screen, by identifier.
    QList<NotificationRequest> delivered() const;

signals:
    // A request fired (before its presentation was decided); for tests and logs.
    void fired(const QString& identifier);

private:
    struct Pending {
        NotificationRequest request;
        CancellationToken stop;
    };
    static QCoro::Task<void> waitAndFire(QPointer<NotificationScheduler> self, NotificationRequest request,
                                         std::chrono::milliseconds delay, CancellationToken stop);
    static QCoro::Task<void> present(QPointer<NotificationScheduler> self, NotificationRequest request);
    void show(const NotificationRequest& request);
    void actionInvoked(const QString& identifier, const QString& actionKey);

    DesktopNotifications& desktop_;
    UserDefaults& defaults_;
    QList<NotificationCategory> categories_;
    QHash<QString, Pending> pending_;
    QHash<QString, NotificationRequest> delivered_;
};

}  // namespace velmora
