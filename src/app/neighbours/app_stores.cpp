#include "app/neighbours/app_stores.h"

#include <QPointer>

#include "app/neighbours/focus_services.h"
#include "repositories/repositories.h"
#include "backend/app_error.h"
#include "foundation/clock.h"
#include "foundation/notification_center.h"
#include "foundation/user_defaults.h"

namespace velmora {
using namespace Qt::StringLiterals;

WorkspaceStore::WorkspaceStore(std::shared_ptr<WorkspaceRepositoring> repository, UserDefaults& defaults, QObject* parent)
    : QObject(parent), repository_(std::move(repository)), defaults_(defaults) {}

void WorkspaceStore::setWorkspaces(const QList<Workspace>& workspaces) {
    if (workspaces_ == workspaces) return;
    workspaces_ = workspaces;
    emit workspacesChanged();
}

void WorkspaceStore::setCurrent(const std::optional<Workspace>& workspace) {
    if (current_ == workspace) return;
    current_ = workspace;
    emit currentChanged();
}

QCoro::Task<void> WorkspaceStore::load() {
    QPointer<WorkspaceStore> self(this);
    isLoading_ = true;
    emit isLoadingChanged();
    try {
        const QList<Workspace> list = co_await repository_->fetchMyWorkspaces();
        if (!self) co_return;
        errorMessage_.reset();
        setWorkspaces(list);
        std::optional<Workspace> keep;
        if (current_) {
            for (const Workspace& w : list) {
                if (w.id == current_->id) keep = w;
            }
        }
        if (!keep && !list.isEmpty()) keep = list.first();
        setCurrent(keep);
    } catch (const AppError& error) {
        if (!self) co_return;
        if (error.kind() != AppError::Kind::cancelled) errorMessage_ = error.userMessage();
    }
    if (!self) co_return;
    isLoading_ = false;
    emit isLoadingChanged();
}

void WorkspaceStore::reset() {
    setCurrent(std::nullopt);
    setWorkspaces({});
    errorMessage_.reset();
}

RealtimeService::RealtimeService(SupabaseClient* client, QObject* parent) : QObject(parent), client_(client) {}

void RealtimeService::resync() {
    ++resyncs_;
    emit resyncsChanged();
    NotificationCenter::defaultCenter().post(notifications::velmoraLinksChanged);
}

NotificationStore::NotificationStore(std::shared_ptr<NotificationRepositoring> repository, QObject* parent)
    : QObject(parent), repository_(std::move(repository)) {}

std::shared_ptr<ConnectionHealthRepositoring> sharedConnectionHealthRepository() {
    static const auto repository = std::make_shared<ConnectionHealthRepositoring>();
    return repository;
}

ConnectionHealthStore::ConnectionHealthStore(std::shared_ptr<ConnectionHealthRepositoring> repository, QObject* parent)
    : QObject(parent), repository_(std::move(repository)) {}

UpcomingCallsStore::UpcomingCallsStore(std::shared_ptr<CalendarRepositoring> calendar,
                                       std::shared_ptr<IntegrationsRepositoring> integrations, UserDefaults& defaults,
                                       QObject* parent)
    : QObject(parent), calendar_(std::move(calendar)), integrations_(std::move(integrations)), defaults_(defaults) {}

void UpcomingCallsStore::registerDefaults(UserDefaults& defaults) {
    defaults.registerDefaults({{u"callFlyby.enabled"_s, true},
                               {u"callFlyby.leadSeconds"_s, 60.0},
                               {u"callFlyby.skin"_s, u"paper"_s},
                               {u"callFlyby.size"_s, u"huge"_s}});
}

void UpcomingCallsStore::pointAt(std::optional<QUuid> userId, std::optional<QUuid> workspaceId) {
    userId_ = userId;
    workspaceId_ = workspaceId;
}

TodayStore::TodayStore(std::shared_ptr<TaskRepositoring> task, std::shared_ptr<ProjectRepositoring> project,
                       std::shared_ptr<CalendarRepositoring> calendar, QObject* parent)
    : QObject(parent),
      task_(std::move(task)),
      project_(std::move(project)),
      calendar_(std::move(calendar)),
      now_(Clock::system().now()) {
    snapshot_.generatedAt = now_;
}

void TodayStore::configure(std::optional<QUuid> userId, std::optional<QUuid> workspaceId,
                           std::optional<QString> workspaceName) {
    if (userId_ == userId && workspaceId_ == workspaceId && workspaceName_ == workspaceName) return;
    userId_ = userId;
    workspaceId_ = workspaceId;
    workspaceName_ = workspaceName;
    if (!userId_) {
        WidgetSnapshot empty;
        empty.generatedAt = Clock::system().now();
        empty.workspaces = snapshot_.workspaces;
        setSnapshot(empty);
    }
    emit configurationChanged();
}

QCoro::Task<void> TodayStore::refresh() {
    setNow(Clock::system().now());
    co_return;
}

void TodayStore::setAllWorkspaces(const QList<WidgetSnapshot::WorkspaceRef>& workspaces) {
    if (snapshot_.workspaces == workspaces) return;
    snapshot_.workspaces = workspaces;
    emit snapshotChanged();
}

void TodayStore::attach(FocusSession* focus, UpcomingCallsStore* calls, ActivityMonitor* activity) {
    focus_ = focus;
    calls_ = calls;
    activity_ = activity;
    emit attachmentsChanged();
}

void TodayStore::setSnapshot(const WidgetSnapshot& snapshot) {
    if (snapshot_ == snapshot) return;
    snapshot_ = snapshot;
    emit snapshotChanged();
}

void TodayStore::setNow(const QDateTime& now) {
    if (now_ == now) return;
    now_ = now;
    emit nowChanged();
}

}  // namespace velmora
