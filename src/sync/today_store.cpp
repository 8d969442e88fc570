#include "sync/today_store.h"

#include <cmath>

#include "bridge/widget_bridge.h"
#include "bridge/widget_snapshot_builder.h"
#include "foundation/async.h"
#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "platform/system_events.h"
#include "repositories/calendar_repository.h"
#include "repositories/project_repository.h"
#include "repositories/task_repository.h"
#include "stores/pending_writes.h"
#include "sync/app_sources.h"
#include "sync/system_notifications.h"
#include "sync/upcoming_calls_store.h"

namespace velmora {
using namespace Qt::StringLiterals;

TodayStore::TodayStore(std::shared_ptr<TaskRepositoring> task, std::shared_ptr<ProjectRepositoring> project,
                       std::shared_ptr<CalendarRepositoring> calendar, QObject* parent)
    : QObject(parent),
      task_(std::move(task)),
      project_(std::move(project)),
      calendar_(std::move(calendar)),
      snapshot_(WidgetSnapshot::signedOut(Clock::system().now())),
      now_(snapshot_.generatedAt) {}

TodayStore::~TodayStore() {
    if (pump_) pump_->cancel();
}

SystemNotifications& TodayStore::notifications() const {
    return notifications_ ? *notifications_ : SystemNotifications::shared();
}

void TodayStore::attach(FocusSource* focus, UpcomingCallsStore* calls, ActivitySource* activity) {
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

void TodayStore::setRefreshing(bool refreshing) {
    if (isRefreshing_ == refreshing) return;
    isRefreshing_ = refreshing;
    emit isRefreshingChanged();
}

void TodayStore::setLastRefresh(const std::optional<QDateTime>& at) {
    if (lastRefresh_ == at) return;
    lastRefresh_ = at;
    emit lastRefreshChanged();
}

void TodayStore::setAllWorkspaces(const QList<WidgetSnapshot::WorkspaceRef>& workspaces) {
    if (allWorkspaces_ == workspaces) return;
    allWorkspaces_ = workspaces;
    WidgetSnapshot next = snapshot_;
    next.workspaces = workspaces;
    setSnapshot(next);
    publish();
}

void TodayStore::bind(std::optional<QUuid> userId, std::optional<QUuid> workspaceId, std::optional<QString> workspaceName) {
    const bool changed = userId != userId_ || workspaceId != workspaceId_;
    const bool renamed = workspaceName != workspaceName_;
    userId_ = userId;
    workspaceId_ = workspaceId;
    workspaceName_ = workspaceName;
    if (changed || renamed) emit configurationChanged();
    if (!userId || !workspaceId) {
        if (pump_) pump_->cancel();
        pump_.reset();
        setSnapshot(WidgetSnapshot::signedOut(Clock::system().now()));
        publish();
        return;
    }
    if (changed) {
        projectNames_.clear();
        projectNamesFetchedAt_.reset();
        foreignProjects_.clear();
        unplacedProjects_.clear();
        setLastRefresh(std::nullopt);
    }
    restoreFromDisk();
    start();
}

void TodayStore::start() {
    if (pump_) return;  // a second binding does not restart the running pump
    installAwayObservers();
    CancellationToken token;
    pump_ = token;
    pumpLoop(QPointer<TodayStore>(this), token);
}

QCoro::Task<void> TodayStore::pumpLoop(QPointer<TodayStore> self, CancellationToken token) {
    for (;;) {
        if (token.isCancelled()) co_return;
        if (self) co_await self->tick();
        co_await Clock::system().sleepUnlessCancelled(tickInterval, token);
    }
}

void TodayStore::installAwayObservers() {
    if (awayObserved_) return;
    SystemEvents* events = systemEvents_ ? systemEvents_.data() : &SystemEvents::shared();
    awayObserved_ = true;
    connect(events, &SystemEvents::willSleep, this, &TodayStore::markAway);
    connect(events, &SystemEvents::screenLocked, this, &TodayStore::markAway);
    connect(events, &SystemEvents::didWake, this, &TodayStore::markBack);
    connect(events, &SystemEvents::screenUnlocked, this, &TodayStore::markBack);
}

void TodayStore::markAway() {
    if (isAway_) return;
    isAway_ = true;
    emit isAwayChanged();
}

void TodayStore::markBack() {
    if (isAway_) {
        isAway_ = false;
        emit isAwayChanged();
    }
    setLastRefresh(std::nullopt);
}

QCoro::Task<void> TodayStore::tick() {
    QPointer<TodayStore> self(this);
    setNow(Clock::system().now());
    checkBlockEnd();
    const qsizetype queued = WidgetBridge::pendingActions().size();
    const bool due = (!lastRefresh_ || lastRefresh_->secsTo(now_) >= refreshAgeSeconds) && !isAway_;
    if (due || queued > 0) {
        co_await refresh();
    } else {
        publish();
    }
}

QCoro::Task<void> TodayStore::refresh() {
    if (!userId_ || !workspaceId_ || isRefreshing_) co_return;
    QPointer<TodayStore> self(this);
    setRefreshing(true);
    co_await applyPendingWidgetActions();
    if (!self) co_return;
    const QUuid user = *userId_;
    const QUuid workspace = *workspaceId_;

    const Calendar calendar = Calendar::current();
    const QDateTime start = calendar.startOfDay(Clock::system().now());
    const std::optional<QDateTime> end = calendar.adding(1, CalendarUnit::day, start);
    if (!end) {
        setRefreshing(false);
        co_return;
    }
    QList<CalendarBlock> blocks;
    QList<TaskItem> tasks;
    QSet<QUuid> scheduled;
    const auto calendarRepository = calendar_;
    const auto taskRepository = task_;
    std::vector<CancellableTask> loads;
    loads.push_back([&blocks, calendarRepository, user, start, end](CancellationToken) -> QCoro::Task<void> {
        blocks = co_await calendarRepository->blocksForUser(user, start, *end);
    });
    loads.push_back([&tasks, taskRepository, workspace](CancellationToken) -> QCoro::Task<void> {
        tasks = co_await taskRepository->fetchWorkspaceTasks(workspace, false);
    });
    loads.push_back([&scheduled, calendarRepository, user, start](CancellationToken) -> QCoro::Task<void> {
        scheduled = co_await calendarRepository->scheduledTaskIds(user, start);
    });
    bool failed = false;
    try {
        co_await runConcurrently(std::move(loads));
    } catch (...) {
        failed = true;
    }
    if (!self) co_return;
    if (failed) {
        // The old snapshot stays; the next timed attempt comes 900 s later unless marked stale.
        setLastRefresh(Clock::system().now());
        setRefreshing(false);
        co_return;
    }
    co_await loadProjectsIfNeeded(workspace);
    if (!self) co_return;

    WidgetSnapshotBuilder::Input input;
    input.workspaceName = workspaceName_;
    input.userId = userId_;
    input.blocks = blocks;
    input.tasks = tasks;
    input.projectNames = projectNames_;
    input.scheduledTaskIds = scheduled;
    input.nextCall = nextCallSnapshot();
    input.focus = focusSnapshot();
    input.now = Clock::system().now();
    WidgetSnapshot built = WidgetSnapshotBuilder::build(input);
    projectByTask_.clear();
    for (const TaskItem& task : std::as_const(tasks))
        if (!projectByTask_.contains(task.id)) projectByTask_.insert(task.id, task.projectId);
    built.capture = captureTarget_;
    built.workspaces = allWorkspaces_;
    setSnapshot(built);
    setLastRefresh(Clock::system().now());
    publish();
    co_await notifications().scheduleBlocks(snapshot_, workspaceId_);
    if (!self) co_return;
    if (indexSearch) {
        const auto index = indexSearch;
        co_await index(tasks, projects_, workspace);
    }
    if (self) self->setRefreshing(false);
}

QCoro::Task<void> TodayStore::loadProjectsIfNeeded(QUuid workspaceId) {
    const QDateTime now = Clock::system().now();
    if (projectNamesFetchedAt_ && projectNamesFetchedAt_->secsTo(now) <= projectsAgeSeconds) co_return;
    QPointer<TodayStore> self(this);
    QList<Project> loaded;
    try {
        loaded = co_await project_->projects(workspaceId);
    } catch (...) {
        co_return;  // the next refresh tries again
    }
    if (!self) co_return;
    projects_ = loaded;
    projectNames_.clear();
    for (const Project& project : std::as_const(loaded))
        if (!projectNames_.contains(project.id)) projectNames_.insert(project.id, project.name);
    projectNamesFetchedAt_ = Clock::system().now();
    for (const QUuid& id : std::as_const(unplacedProjects_))
        if (!projectNames_.contains(id)) foreignProjects_.insert(id);
    unplacedProjects_.clear();
    const Project* target = nullptr;
    for (const Project& project : std::as_const(projects_))
        if (project.isInbox && !target) target = &project;
    if (!target && !projects_.isEmpty()) target = &projects_.first();
    if (target) captureTarget_ = WidgetSnapshot::CaptureTarget{workspaceId, target->id, target->name};
}

void TodayStore::handleTaskChange(const RealtimeService::Change& change) {
    if (change.task) {
        const TaskItem& task = *change.task;
        if (projectNames_.contains(task.projectId) || projectByTask_.contains(task.id)) {
            setLastRefresh(std::nullopt);
        } else if (!foreignProjects_.contains(task.projectId)) {
            // Not known yet: the next refresh loads the projects and decides.
            unplacedProjects_.insert(task.projectId);
            projectNamesFetchedAt_.reset();
            setLastRefresh(std::nullopt);
        }
        return;
    }
    if (!change.recordId || projectByTask_.contains(*change.recordId)) setLastRefresh(std::nullopt);
}

void TodayStore::checkBlockEnd() {
    const std::optional<WidgetSnapshot::Block> current = snapshot_.currentBlock(now_);
    const std::optional<QUuid> currentId = current ? std::optional<QUuid>(current->id) : std::nullopt;
    if (lastBlockId_ && lastBlockId_ != currentId) {
        const WidgetSnapshot::Block* ended = nullptr;
        for (const WidgetSnapshot::Block& block : snapshot_.blocks)
            if (block.id == *lastBlockId_ && !ended) ended = &block;
        if (ended && !ended->isDone && activity_ && activity_->isWatching() && activity_->isTopAppFrontmost(ended->taskId)) {
            if (const std::optional<TopApp> app = topAppForTask(activity_->todaySegments(), ended->taskId))
                notifyOverrun(QPointer<TodayStore>(this), *ended, app->appName);
        }
    }
    lastBlockId_ = currentId;
}

QCoro::Task<void> TodayStore::notifyOverrun(QPointer<TodayStore> self, WidgetSnapshot::Block block, QString appName) {
    if (!self || !self->activity_) co_return;
    const double seconds = self->activity_->secondsOnTask(block.taskId);
    co_await self->notifications().notifyOverrun(block, appName, seconds);
}

std::optional<int> TodayStore::minutesLeftInCurrentBlock() const {
    const std::optional<WidgetSnapshot::Block> current = snapshot_.currentBlock(now_);
    if (!current) return std::nullopt;
    const double seconds = now_.msecsTo(current->end) / 1000.0;
    return std::max(1, int(std::ceil(seconds / 60.0)));
}

// ---- the widget exchange -------------------------------------------------------------------

void TodayStore::publish() {
    WidgetSnapshot snap = snapshot_;
    if (snap.isSignedIn) {
        snap.nextCall = nextCallSnapshot();
        snap.focus = focusSnapshot();
    }
    const QDateTime now = Clock::system().now();
    if (published_) {
        WidgetSnapshot last = published_->first;
        last.generatedAt = snap.generatedAt;
        if (last == snap && published_->second.secsTo(now) < republishAgeSeconds) {
            // Unchanged and written recently: only the app's own readers see the new parts.
            setSnapshot(snap);
            return;
        }
    }
    if (snap.isSignedIn) snap.generatedAt = now;
    setSnapshot(snap);
    published_ = std::pair{snap, now};
    WidgetBridge::write(snap);
}

void TodayStore::restoreFromDisk() {
    if (!snapshot_.blocks.isEmpty() || !snapshot_.items.isEmpty()) return;
    const std::optional<WidgetSnapshot> saved = WidgetBridge::readSnapshot();
    if (!saved || !saved->isSignedIn || saved->workspaceName != workspaceName_) return;
    const Calendar calendar = Calendar::current();
    if (calendar.dayOf(saved->generatedAt) != calendar.dayOf(Clock::system().now())) return;
    setSnapshot(*saved);  // `published` stays: the next publish writes the file again
}

std::optional<WidgetSnapshot::Call> TodayStore::nextCallSnapshot() const {
    if (!calls_) return std::nullopt;
    const QDateTime from = Clock::system().now().addSecs(-120);
    const UpcomingCallsStore::Call* best = nullptr;
    for (const UpcomingCallsStore::Call& call : calls_->upcoming()) {
        if (call.startTime <= from) continue;
        if (!best || call.startTime < best->startTime) best = &call;
    }
    if (!best) return std::nullopt;
    return WidgetSnapshot::Call{best->id, best->title, best->startTime, best->joinUrl};
}

std::optional<WidgetSnapshot::Focus> TodayStore::focusSnapshot() const {
    if (!focus_ || focus_->state() == FocusSource::State::idle) return std::nullopt;
    const std::optional<TaskItem>& task = focus_->task();
    const qint64 nowMs = Clock::system().now().toMSecsSinceEpoch();
    // Rounded to the nearest whole second, halves away from zero.
    const qint64 endsAtSeconds = qint64(std::round((nowMs / 1000.0) + focus_->remaining()));
    return WidgetSnapshot::Focus{task ? task->title : u"Focus"_s, QDateTime::fromSecsSinceEpoch(endsAtSeconds, Qt::UTC),
                                 focus_->state() == FocusSource::State::paused};
}

QCoro::Task<void> TodayStore::applyPendingWidgetActions() {
    QPointer<TodayStore> self(this);
    const QList<WidgetBridge::PendingAction> actions = WidgetBridge::drainPendingActions();
    const auto tasks = task_;
    for (const WidgetBridge::PendingAction& action : actions) {
        if (action.wasWritten) continue;
        const TaskStatus status = action.kind == WidgetBridge::PendingAction::Kind::complete ? TaskStatus::done : TaskStatus::todo;
        std::exception_ptr failure;
        try {
            co_await tasks->setStatus(status, action.taskId);
        } catch (...) {
            failure = std::current_exception();
        }
        // The file is gone already: a toggle that could not reach the backend waits in the
        // offline queue instead of being lost.
        if (failure) co_await PendingWrites::shared().holdIfOffline(Mutation::setTaskStatus(action.taskId, status), failure);
    }
}

}  // namespace velmora
