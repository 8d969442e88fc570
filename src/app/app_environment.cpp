#include "app/app_environment.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QPointer>

#include "app/neighbours/focus_services.h"
#include "app/session_store.h"
#include "app/spotlight_index.h"
#include "backend/functions_invoker.h"
#include "backend/supabase_client.h"
#include "backend/supabase_client_provider.h"
#include "foundation/clock.h"
#include "foundation/user_defaults.h"
#include "platform/network_path.h"
#include "platform/system_events.h"
#include "repositories/connection_health_repository.h"
#include "sync/connection_health_store.h"
#include "sync/network_monitor.h"
#include "stores/outbox.h"
#include "sync/notification_store.h"
#include "sync/pending_writes_service.h"
#include "sync/realtime_service.h"
#include "sync/today_store.h"
#include "sync/upcoming_calls_store.h"
#include "sync/workspace_store.h"

namespace velmora {
using namespace Qt::StringLiterals;

AppEnvironment::AppEnvironment(Repositories repositories, std::shared_ptr<FunctionsInvoker> functions, AppEnvironmentOptions options,
                               QObject* parent)
    : QObject(parent) {
    // Code without an environment reads the same repositories from here on.
    Repositories::setCurrent(repositories);
    repositories_ = repositories;
    functions_ = std::move(functions);

    SupabaseClient& client = options.client ? *options.client : SupabaseClientProvider::shared();
    UserDefaults& defaults = options.defaults ? *options.defaults : UserDefaults::standard();

    session_ = options.makeSession ? options.makeSession(client) : std::make_unique<SessionStore>(client);
    workspace_ = std::make_unique<WorkspaceStore>(repositories_.workspace, defaults);
    realtime_ = std::make_unique<RealtimeService>(client);
    notifications_ = std::make_unique<NotificationStore>(repositories_.notifications, nullptr, nullptr, &defaults);
    connectionHealth_ = std::make_unique<ConnectionHealthStore>(std::make_shared<SupabaseConnectionHealthRepository>(client));
    if (!options.client) {
        // The app's own client: its REST deadline reports stalls to the network monitor, and a
        // backend on this machine is always reachable.
        SupabaseClientProvider::session().setReporter(&NetworkMonitor::shared(), &NetworkMonitor::shared());
        NetworkPath::shared().setBackendHost(client.config().url.host());
        pendingWrites_ = &PendingWritesService::shared();
    } else {
        ownOutbox_ = std::make_unique<Outbox>(QString(), nullptr);
        ownPendingWrites_ = std::make_unique<PendingWritesService>(*ownOutbox_, NetworkMonitor::shared(), client);
        pendingWrites_ = ownPendingWrites_.get();
        PendingWrites::setShared(pendingWrites_);
    }

    focus_ = std::make_unique<FocusSession>(repositories_.calendar);
    focus_->setRunsOver(true);
    focus_->idleSeconds = [] { return std::optional<double>(secondsSinceLastInput()); };

    presence_ = std::make_unique<PresencePublisher>(std::make_shared<SupabasePresenceRepository>(&client),
                                                    [] { return Clock::system().now(); });
    QPointer<PresencePublisher> presence(presence_.get());
    focus_->onPresence = [presence](const std::optional<FocusHandover>& handover, FocusSession::State state) {
        if (presence) presence->focusChanged(handover, state);
    };

    registerLaunchDefaults(defaults);

    upcomingCalls_ =
        std::make_unique<UpcomingCallsStore>(repositories_.calendar, repositories_.integrations, defaults, &SystemEvents::shared());
    today_ = std::make_unique<TodayStore>(repositories_.task, repositories_.project, repositories_.calendar);
    today_->indexSearch = [](QList<TaskItem> tasks, QList<Project> projects, QUuid workspaceId) -> QCoro::Task<void> {
        co_await SpotlightIndex::shared().index(std::move(tasks), std::move(projects), workspaceId);
    };
    activity_ = std::make_unique<ActivityMonitor>();
    callPresence_ = std::make_unique<CallPresence>();

    today_->attach(focus_.get(), upcomingCalls_.get(), activity_.get());
    QPointer<TodayStore> today(today_.get());
    activity_->currentTaskId = [today]() -> std::optional<QUuid> {
        if (!today) return std::nullopt;
        const auto block = today->snapshot().currentBlock(today->now());
        if (!block || block->taskId.isNull()) return std::nullopt;
        return block->taskId;
    };
    activity_->currentProjectId = [today]() -> std::optional<QUuid> {
        if (!today) return std::nullopt;
        const auto block = today->snapshot().currentBlock(today->now());
        if (!block) return std::nullopt;
        const auto found = today->projectByTask().constFind(block->taskId);
        if (found == today->projectByTask().constEnd()) return std::nullopt;
        return *found;
    };
}

AppEnvironment::~AppEnvironment() = default;  // an own pending-writes service unregisters itself

void AppEnvironment::registerLaunchDefaults(UserDefaults& defaults) {
    UpcomingCallsStore::registerDefaults(defaults);
    defaults.registerDefaults({{u"menuBar.showTitle"_s, true}});
    defaults.registerDefaults({{u"systemNotifications.enabled"_s, true}});
    defaults.registerDefaults({{u"chat.messageSounds"_s, true}});
    // The coach's round-up settings, as the coach registers them.
    defaults.registerDefaults({{u"coach.roundUp.enabled"_s, true},
                               {u"coach.roundUp.rhythm"_s, u"hourly"_s},
                               {u"coach.roundUp.badge"_s, true},
                               {u"coach.roundUp.news"_s, true},
                               {u"coach.roundUp.banners"_s, u"none"_s}});
    defaults.registerDefaults({{u"activity.enabled"_s, false}});
}

double secondsSinceLastInput() {
    // The desktop's idle monitor: GNOME's (milliseconds), else the screen saver's (seconds, KDE).
    // A desktop with neither reports the user as present.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return 0;
    QDBusInterface gnome(u"org.gnome.Mutter.IdleMonitor"_s, u"/org/gnome/Mutter/IdleMonitor/Core"_s,
                         u"org.gnome.Mutter.IdleMonitor"_s, bus);
    gnome.setTimeout(200);
    if (gnome.isValid()) {
        const QDBusReply<quint64> reply = gnome.call(u"GetIdletime"_s);
        if (reply.isValid()) return double(reply.value()) / 1000.0;
    }
    QDBusInterface saver(u"org.freedesktop.ScreenSaver"_s, u"/ScreenSaver"_s, u"org.freedesktop.ScreenSaver"_s, bus);
    saver.setTimeout(200);
    if (saver.isValid()) {
        const QDBusReply<uint> reply = saver.call(u"GetSessionIdleTime"_s);
        if (reply.isValid()) return double(reply.value());
    }
    return 0;
}

}  // namespace velmora
