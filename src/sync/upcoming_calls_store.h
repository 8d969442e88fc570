#pragma once
// The calls of the next two hours with their join links, from the app's own calendar events
// (every row the backend returns for the window, across workspaces) and the signed-in user's
// connected Google calendars. The list is rebuilt when it is 300 s old, after a wake, after a
// change of user or workspace, or when the mark was cleared (the main window does so on
// calendar-event changes); each call is announced to the call fly-by once per start time, when
// it is due (from "callFlyby.leadSeconds" before its start to 120 s after). A 15 s pump drives
// it; while "callFlyby.enabled" is off the ticks do nothing. On the GUI thread.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/cancellation.h"
#include "foundation/json_coding.h"
#include "models/calendar_event.h"
#include "models/connected_calendar_event.h"
#include "platform/system_events.h"

namespace velmora {

class CalendarRepositoring;
class IntegrationsRepositoring;
class UserDefaults;

class UpcomingCallsStore : public QObject {
    Q_OBJECT
public:
    struct Call {
        QString id;  // an own event's upper-case UUID text; a connected event's own id
        QString title;
        QDateTime startTime;
        std::optional<QUrl> joinUrl;
        std::optional<MeetingProvider> provider;
        std::optional<QString> accountEmail;  // connected events only

        // Keys "id", "title", "startTime", "joinUrl", "provider", "accountEmail"; the last three
        // only when present.
        static Call fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const Call&, const Call&) = default;
    };

    static constexpr std::chrono::seconds tickInterval{15};
    static constexpr qint64 refreshAgeSeconds = 300;
    static constexpr qint64 lookBackSeconds = 120;
    static constexpr qint64 lookAheadSeconds = 7200;
    static constexpr qint64 flownKeptSeconds = 21600;

    UpcomingCallsStore(std::shared_ptr<CalendarRepositoring> calendar, std::shared_ptr<IntegrationsRepositoring> integrations,
                       UserDefaults& defaults, SystemEvents* wake = nullptr, QObject* parent = nullptr);
    ~UpcomingCallsStore() override;

    // "callFlyby.enabled" true, "callFlyby.leadSeconds" 60.0, "callFlyby.skin" "paper",
    // "callFlyby.size" "huge", in one registration.
    static void registerDefaults(UserDefaults& defaults);

    // The one list builder: own calls first (one per meeting, the user's own row preferred),
    // then the connected calls that are not copies of own events, one per link and minute,
    // sorted by start then id.
    static QList<Call> makeCalls(const QList<CalendarEvent>& own, const QList<ConnectedCalendarEvent>& connected,
                                 const std::optional<QUuid>& userId);
    static QList<CalendarEvent> dedupeEvents(const QList<CalendarEvent>& events, const std::optional<QUuid>& userId);
    // Whether `candidate` should replace `stored` under one meeting key.
    static bool prefers(const CalendarEvent& candidate, const CalendarEvent& stored, const std::optional<QUuid>& userId);
    static QList<Call> dedupeCalls(const QList<Call>& calls);
    static std::optional<QUrl> joinURL(const std::optional<QString>& text);
    static std::optional<MeetingProvider> detectProvider(const std::optional<QString>& link);
    // "<id>@<whole seconds of the start>".
    static QString flownKey(const Call& call);

    const QList<Call>& upcoming() const { return upcoming_; }
    const std::optional<QUuid>& userId() const { return userId_; }
    const std::optional<QUuid>& workspaceId() const { return workspaceId_; }
    const std::optional<QDateTime>& lastRefresh() const { return lastRefresh_; }
    // Clearing it makes the next tick refresh the list.
    void setLastRefresh(const std::optional<QDateTime>& at);
    bool isPumping() const { return pump_.has_value(); }
    bool isEnabled() const;

    // Called for each call that becomes due; while none, nothing is announced or recorded.
    void setOnDue(std::function<void(const Call&)> handler) { onDue_ = std::move(handler); }
    bool hasOnDue() const { return static_cast<bool>(onDue_); }

    void setScope(std::optional<QUuid> userId, std::optional<QUuid> workspaceId);
    QCoro::Task<void> tick(QDateTime now);
    QCoro::Task<void> refresh(QDateTime now);
    QList<Call> dueCalls(const QDateTime& now) const;
    void fireDueCalls(const QDateTime& now);

signals:
    void upcomingChanged();
    void scopeChanged();
    void lastRefreshChanged();

private:
    void setUpcoming(const QList<Call>& calls);
    void restartPump();
    void installWakeObserver();
    static QCoro::Task<void> pumpLoop(QPointer<UpcomingCallsStore> self, CancellationToken token);

    std::shared_ptr<CalendarRepositoring> calendar_;
    std::shared_ptr<IntegrationsRepositoring> integrations_;
    UserDefaults& defaults_;
    QPointer<SystemEvents> wake_;
    std::function<void(const Call&)> onDue_;
    QList<Call> upcoming_;
    std::optional<QUuid> userId_;
    std::optional<QUuid> workspaceId_;
    std::optional<CancellationToken> pump_;
    std::optional<QDateTime> lastRefresh_;
    bool wakeObserved_ = false;
};

}  // namespace velmora
