#include "app/window_session_wiring.h"

#include <QApplication>
#include <QPointer>

#include "app/app_environment.h"
#include "app/capture_coordinator.h"
#include "app/deep_link_router.h"
#include "app/neighbours/shell_services.h"
#include "app/session_store.h"
#include "backend/supabase_client_provider.h"
#include "foundation/clock.h"
#include "foundation/enum_table.h"
#include "foundation/user_defaults.h"
#include "foundation/uuid_text.h"
#include "repositories/repositories.h"
#include "sync/notification_store.h"
#include "sync/pending_writes_service.h"
#include "sync/presence_tracker.h"
#include "sync/reminder_permission.h"
#include "sync/system_notifications.h"
#include "sync/today_store.h"
#include "sync/upcoming_calls_store.h"
#include "sync/workspace_store.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

QString idText(const std::optional<QUuid>& id) {
    return id ? id->toString(QUuid::WithoutBraces).toUpper() : u"-"_s;
}

std::optional<QUuid> currentWorkspaceId(const AppEnvironment& environment) {
    const auto& current = environment.workspace().current();
    return current ? std::optional<QUuid>(current->id) : std::nullopt;
}

std::optional<QUuid> signedInUser(const AppEnvironment& environment) {
    return environment.session().phase().signedInUserId();
}

}  // namespace

WindowSessionWiring::WindowSessionWiring(Objects objects, QObject* parent)
    : QObject(parent), o_(objects), presence_(std::make_unique<PresenceTracker>(objects.environment.session().client())) {
    playOvertimeChime = [] { QApplication::beep(); };
}

WindowSessionWiring::~WindowSessionWiring() {
    detach();
    // The Shortcuts handler outlives hiding the window, not the wiring.
    IntentRequests::shared().setOnStartFocus({});
}

QString WindowSessionWiring::sessionKey(const std::optional<QUuid>& workspaceId, const std::optional<QUuid>& userId) {
    return idText(workspaceId) + u'|' + idText(userId);
}

QString WindowSessionWiring::searchKey(const QString& sessionKey, const QList<Workspace>& workspaces) {
    QStringList ids;
    for (const Workspace& workspace : workspaces) ids << workspace.id.toString(QUuid::WithoutBraces).toUpper();
    return sessionKey + u'|' + ids.join(u',');
}

FocusSoundKind WindowSessionWiring::soundKind(const std::optional<QString>& stored) {
    if (!stored) return FocusSoundKind::flow;
    return enumFromRaw<FocusSoundKind>(*stored).value_or(FocusSoundKind::flow);
}

QString WindowSessionWiring::currentSessionKey() const {
    return sessionKey(currentWorkspaceId(o_.environment), signedInUser(o_.environment));
}

QString WindowSessionWiring::currentSearchKey() const {
    return searchKey(currentSessionKey(), o_.environment.workspace().workspaces());
}

void WindowSessionWiring::attach() {
    if (attached_) return;
    attached_ = true;
    AppEnvironment& env = o_.environment;

    // 1. appearance, initial and on change
    if (applyAppearance) applyAppearance();
    connections_ << o_.defaults.observe(u"appearance"_s, this, [this] {
        if (applyAppearance) applyAppearance();
    });
    // 2, 7, 14, 15, 18 follow the session key; 6 the search key.
    connections_ << connect(&env.session(), &SessionStore::phaseChanged, this, [this] {
        sessionKeyMayHaveChanged();
        searchKeyMayHaveChanged();
        userMayHaveChanged();
    });
    connections_ << connect(&env.session(), &SessionStore::sessionRenewed, this, [this] { o_.environment.pendingWrites().replaySoon(); });
    connections_ << connect(&env.workspace(), &WorkspaceStore::currentChanged, this, [this] {
        sessionKeyMayHaveChanged();
        searchKeyMayHaveChanged();
    });
    // 3. focus state
    connections_ << connect(&env.focus(), &FocusSession::stateChanged, this,
                            [this](FocusSession::State previous, FocusSession::State current) {
                                focusStateChanged(previous, current);
                            });
    // 4, 5. focus sound settings
    connections_ << o_.defaults.observe(u"focus.sound.enabled"_s, this, [this] { focusSoundRule(); });
    connections_ << o_.defaults.observe(u"focus.sound"_s, this, [this] { focusSoundRule(); });
    // 16. the workspace list, initial and on change; 17. the Focus filter
    connections_ << connect(&env.workspace(), &WorkspaceStore::workspacesChanged, this, [this] {
        workspacesChanged();
        searchKeyMayHaveChanged();
    });
    connections_ << connect(&IntentRequests::shared(), &IntentRequests::focusFilterGenerationChanged, this,
                            [this] { focusFilterRule(); });

    sessionKeyMayHaveChanged();
    searchKeyMayHaveChanged();
    userMayHaveChanged();

    // 10–13: once per appearance.
    systemNotificationsSetUp();
    env.activity().start(o_.defaults);
    callPresenceWiring();
    QPointer<WindowSessionWiring> self(this);
    IntentRequests::shared().setOnStartFocus([self](QUuid taskId) {
        if (self) self->startFocusFromShortcut(taskId);
    });

    workspacesChanged();
}

void WindowSessionWiring::detach() {
    if (!attached_) return;
    attached_ = false;
    for (const auto& connection : std::as_const(connections_)) disconnect(connection);
    connections_.clear();
    for (KeyedTask* task :
         {&focusTask_, &searchTask_, &captureTask_, &pendingWritesTask_, &todayTask_, &callFlybyTask_, &userTask_, &presenceTask_})
        task->cancel();
    // The Shortcuts focus handler stays: the app keeps running in the tray with the window
    // hidden, and a focus request must not wait for the window to come back.
}

void WindowSessionWiring::sessionKeyMayHaveChanged() {
    const QString key = currentSessionKey();
    AppEnvironment& env = o_.environment;
    const std::optional<QUuid> workspaceId = currentWorkspaceId(env);
    const std::optional<QUuid> userId = signedInUser(env);
    const auto& current = env.workspace().current();
    const std::optional<QString> workspaceName = current ? std::optional<QString>(current->name) : std::nullopt;
    QPointer<WindowSessionWiring> self(this);

    focusTask_.start(key, [self](CancellationToken) -> QCoro::Task<void> {
        if (self) self->focusAndCoachWiring();
        co_return;
    });
    captureTask_.start(key, [self, workspaceId, userId](CancellationToken) -> QCoro::Task<void> {
        if (self) self->o_.capture.bind(workspaceId, userId);
        co_return;
    });
    pendingWritesTask_.start(key, [self, userId](CancellationToken) -> QCoro::Task<void> {
        if (self) co_await self->o_.environment.pendingWrites().bind(userId);
    });
    todayTask_.start(key, [self, userId, workspaceId, workspaceName](CancellationToken) -> QCoro::Task<void> {
        if (self) self->o_.environment.today().bind(userId, workspaceId, workspaceName);
        co_return;
    });
    callFlybyTask_.start(key, [self, userId, workspaceId](CancellationToken) -> QCoro::Task<void> {
        if (self) self->o_.callFlyby.attach(&self->o_.environment.upcomingCalls(), userId, workspaceId);
        co_return;
    });
}

void WindowSessionWiring::userMayHaveChanged() {
    const std::optional<QUuid> userId = signedInUser(o_.environment);
    QPointer<NotificationStore> notifications(&o_.environment.notifications());
    userTask_.start(idText(userId), [notifications, userId](CancellationToken) -> QCoro::Task<void> {
        // The window binds and loads the user's stores; the system's permission is asked here.
        if (notifications && userId) co_await notifications->requestSystemPermission();
    });
}

void WindowSessionWiring::taskDetailShown(const QUuid& taskId) {
    const SessionStore& session = o_.environment.session();
    const std::optional<QUuid> userId = session.phase().signedInUserId();
    if (!userId) return;
    Viewer me{*userId, std::nullopt, std::nullopt};
    if (const auto& profile = session.profile()) {
        me.fullName = profile->fullName;
        me.avatarUrl = profile->avatarUrl;
    }
    QPointer<PresenceTracker> tracker(presence_.get());
    presenceTask_.start(uuidUpper(taskId), [tracker, taskId, me](CancellationToken) -> QCoro::Task<void> {
        if (tracker) co_await tracker->join(PresenceTracker::taskKey(taskId), me);
    });
}

void WindowSessionWiring::taskDetailHidden() {
    presenceTask_.cancel();
    presence_->stop();
}

void WindowSessionWiring::searchKeyMayHaveChanged() {
    const QString key = currentSearchKey();
    AppEnvironment& env = o_.environment;
    const std::optional<QUuid> workspaceId = currentWorkspaceId(env);
    const std::optional<QUuid> userId = signedInUser(env);
    const QList<Workspace> workspaces = env.workspace().workspaces();
    QPointer<WindowSessionWiring> self(this);
    searchTask_.start(key, [self, workspaceId, workspaces, userId](CancellationToken) -> QCoro::Task<void> {
        if (self) self->o_.searchPanel.configure(workspaceId, workspaces, userId);
        co_return;
    });
}

void WindowSessionWiring::focusAndCoachWiring() {
    AppEnvironment& env = o_.environment;
    FocusSession& focus = env.focus();
    focus.setUserId(signedInUser(env));
    focus.setWorkspaceId(currentWorkspaceId(env));

    FocusOverlayController& overlay = o_.focusOverlay;
    overlay.session = &focus;
    QPointer<FocusSession> weakFocus(&focus);
    overlay.onStop = [weakFocus] {
        if (weakFocus) weakFocus->stop(true);
    };

    QPointer<FocusOverlayController> o(&overlay);
    o_.capture.setFocusFirst([o] { return o && o->takeCaptureKeyInFocus(); });
    o_.capture.setDayFirst([o] { return o && o->takeCaptureKeyForDay(); });
    o_.capture.setListenFirst([o] { return o && o->startListening(0); });
    o_.capture.setListenEnd([o] {
        if (o) o->stopListening();
    });
    MessageSomeoneKeys::shared().listenFirst = [o] { return o && o->startListening(1); };
    MessageSomeoneKeys::shared().listenEnd = [o] {
        if (o) o->stopListening();
    };
    MessageSomeoneCard::shared().coachFrame = [o]() -> std::optional<QRect> {
        return o ? o->coachPanelFrame() : std::nullopt;
    };
    capturePlanHook() = [o](int kind, const QString& text) {
        if (!o || !o->canPlan()) return false;
        o->openPlanning(kind == 1 ? 1 : 0, 2, text);
        return true;
    };
    overlay.syncWithSession();
    focusSoundRule();
}

void WindowSessionWiring::focusSoundRule() {
    FocusSoundPlayer& player = FocusSoundPlayer::shared();
    const FocusSession::State state = o_.environment.focus().state();
    if (state != FocusSession::State::running && state != FocusSession::State::overtime) {
        player.stop(true);
        return;
    }
    if (!player.isEnabled()) {
        player.stop(true);
        return;
    }
    player.play(soundKind(player.defaults().string(u"focus.sound"_s)));
}

void WindowSessionWiring::focusStateChanged(FocusSession::State previous, FocusSession::State current) {
    o_.focusOverlay.syncWithSession();
    if (previous == FocusSession::State::running && current == FocusSession::State::overtime) {
        if (playOvertimeChime) playOvertimeChime();
        FocusSoundPlayer::shared().setDucked(true);
    } else if (current != FocusSession::State::overtime && !o_.environment.focus().hasOverrun()) {
        FocusSoundPlayer::shared().setDucked(false);
    }
    focusSoundRule();
}

void WindowSessionWiring::workspacesChanged() {
    QList<WidgetSnapshot::WorkspaceRef> refs;
    for (const Workspace& workspace : o_.environment.workspace().workspaces()) refs << WidgetSnapshot::WorkspaceRef{workspace.id, workspace.name};
    o_.environment.today().setAllWorkspaces(refs);
    focusFilterRule();
}

void WindowSessionWiring::focusFilterRule() {
    const auto text = o_.defaults.string(u"focusFilter.workspaceId"_s);
    if (!text) return;
    const QUuid id = QUuid::fromString(*text);
    if (id.isNull()) return;
    WorkspaceStore& store = o_.environment.workspace();
    for (const Workspace& workspace : store.workspaces()) {
        if (workspace.id != id) continue;
        if (store.current() && store.current()->id == id) return;
        store.setCurrent(workspace);
        return;
    }
}

namespace {
QCoro::Task<void> refreshToday(QPointer<TodayStore> today) {
    if (today) co_await today->refresh();
}
}  // namespace

QCoro::Task<void> WindowSessionWiring::systemNotificationsSetUp() {
    SystemNotifications& notifications = SystemNotifications::shared();
    notifications.installAsDelegate();
    QPointer<TodayStore> today(&o_.environment.today());
    QPointer<WindowSessionWiring> self(this);
    co_await notifications.refreshAuthorization();
    // Rescheduling is wired once the authorisation is known, not before.
    ReminderPermission::shared().reschedule = [today] { return refreshToday(today); };
}

void WindowSessionWiring::callPresenceWiring() {
    AppEnvironment& env = o_.environment;
    QPointer<PresencePublisher> presence(&env.presence());
    env.callPresence().onChange = [presence](bool inCall) {
        if (presence) presence->setInCall(inCall);
    };
    env.callPresence().start();
    QPointer<CallPresence> callPresence(&env.callPresence());
    SystemNotifications::shared().isInCall = [callPresence] { return callPresence && callPresence->isInCall(); };
    QPointer<WindowSessionWiring> self(this);
    SystemNotifications::shared().openUrl = [self](const QUrl& url) {
        if (self) self->openUrl(url);
    };
    QPointer<FocusSession> focus(&env.focus());
    o_.updates.isBusy = [callPresence, focus] {
        if (callPresence && callPresence->isInCall()) return true;
        return focus && focus->state() != FocusSession::State::idle;
    };
}

void WindowSessionWiring::startFocusFromShortcut(QUuid taskId) {
    QPointer<FocusSession> focus(&o_.environment.focus());
    [](QUuid id, QPointer<FocusSession> session) -> QCoro::Task<void> {
        try {
            const TaskItem task = co_await Repositories::current().task->fetchTask(id);
            if (session) session->start(task);
        } catch (...) {
            // A task that cannot be fetched starts nothing.
        }
    }(taskId, focus);
}

void WindowSessionWiring::openUrl(const QUrl& url) {
    DeepLinkRouter::open(url, o_.environment, o_.capture, o_.inspector);
}

void WindowSessionWiring::continueSearchItem(const QVariantMap& userInfo) {
    const QVariant identifier = userInfo.value(searchItemIdentifierKey);
    if (identifier.typeId() != QMetaType::QString) return;
    const QUrl url(identifier.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return;
    openUrl(url);
}

}  // namespace velmora
