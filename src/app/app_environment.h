#pragma once
// The root container of the app: the long-lived stores and services every screen shares,
// built once, in a fixed order, with the launch defaults registered on the way. It starts
// nothing; the window wiring points its members at the signed-in user and workspace.
#include <QObject>

#include <functional>
#include <memory>

#include "repositories/repositories.h"

namespace velmora {

class ActivityMonitor;
class CallPresence;
class ConnectionHealthStore;
class FocusSession;
class FunctionsInvoker;
class NotificationStore;
class Outbox;
class PendingWritesService;
class PresencePublisher;
class RealtimeService;
class SessionStore;
class SupabaseClient;
class TodayStore;
class UpcomingCallsStore;
class UserDefaults;
class WorkspaceStore;

// The client and the defaults default to the app's own; tests pass theirs.
struct AppEnvironmentOptions {
    SupabaseClient* client = nullptr;
    UserDefaults* defaults = nullptr;
    // Builds the session store; the app's own on the client when empty.
    std::function<std::unique_ptr<SessionStore>(SupabaseClient&)> makeSession;
};

class AppEnvironment : public QObject {
    Q_OBJECT
public:
    AppEnvironment(Repositories repositories, std::shared_ptr<FunctionsInvoker> functions, AppEnvironmentOptions options = {},
                   QObject* parent = nullptr);
    ~AppEnvironment() override;

    SessionStore& session() const { return *session_; }
    WorkspaceStore& workspace() const { return *workspace_; }
    RealtimeService& realtime() const { return *realtime_; }
    NotificationStore& notifications() const { return *notifications_; }
    ConnectionHealthStore& connectionHealth() const { return *connectionHealth_; }
    FocusSession& focus() const { return *focus_; }
    PresencePublisher& presence() const { return *presence_; }
    UpcomingCallsStore& upcomingCalls() const { return *upcomingCalls_; }
    TodayStore& today() const { return *today_; }
    ActivityMonitor& activity() const { return *activity_; }
    CallPresence& callPresence() const { return *callPresence_; }
    FunctionsInvoker& functions() const { return *functions_; }
    // The offline queue's service: the app's own, or one on the given client with its queue in
    // memory only (tests), registered as PendingWrites::shared() while the environment lives.
    PendingWritesService& pendingWrites() const { return *pendingWrites_; }
    const Repositories& repositories() const { return repositories_; }

    // The thirteen launch defaults, in their six registrations.
    static void registerLaunchDefaults(UserDefaults& defaults);

private:
    // Declared in the order they are built.
    Repositories repositories_;
    std::shared_ptr<FunctionsInvoker> functions_;
    std::unique_ptr<SessionStore> session_;
    std::unique_ptr<WorkspaceStore> workspace_;
    std::unique_ptr<RealtimeService> realtime_;
    std::unique_ptr<NotificationStore> notifications_;
    std::unique_ptr<ConnectionHealthStore> connectionHealth_;
    std::unique_ptr<FocusSession> focus_;
    std::unique_ptr<PresencePublisher> presence_;
    std::unique_ptr<UpcomingCallsStore> upcomingCalls_;
    std::unique_ptr<TodayStore> today_;
    std::unique_ptr<ActivityMonitor> activity_;
    std::unique_ptr<CallPresence> callPresence_;
    std::unique_ptr<Outbox> ownOutbox_;
    std::unique_ptr<PendingWritesService> ownPendingWrites_;
    PendingWritesService* pendingWrites_ = nullptr;
};

// Seconds since the user's last input anywhere on the desktop, from the desktop's idle monitor;
// 0 where the desktop cannot say.
double secondsSinceLastInput();

}  // namespace velmora
