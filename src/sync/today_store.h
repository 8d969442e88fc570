#pragma once
// The signed-in user's day in the current workspace, as the menu bar and the widgets show it:
// today's blocks, the listed tasks, the next call, the running focus period, the day's counts,
// the quick-capture target and the workspace list. A pump ticks every 15 s; a tick refreshes from
// the backend only when the last refresh is 900 s old and the user is not away (sleep, screen
// lock), when the mark was cleared (a realtime change, a wake, a new binding) or when the widgets
// queued done toggles; other ticks only publish. Each refresh drains the widgets' queue first,
// writes the widget snapshot file when it changed (or is 600 s old), schedules the day's block
// reminders and reindexes the search. On the GUI thread.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "bridge/widget_snapshot.h"
#include "foundation/cancellation.h"
#include "models/project.h"
#include "models/task_item.h"
#include "sync/realtime_service.h"
#include "platform/system_events.h"
#include "sync/app_sources.h"
#include "sync/upcoming_calls_store.h"

namespace velmora {

class CalendarRepositoring;
class ProjectRepositoring;
class SystemNotifications;
class TaskRepositoring;

class TodayStore : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds tickInterval{15};
    static constexpr qint64 refreshAgeSeconds = 900;
    static constexpr qint64 projectsAgeSeconds = 1800;
    static constexpr qint64 republishAgeSeconds = 600;

    TodayStore(std::shared_ptr<TaskRepositoring> task, std::shared_ptr<ProjectRepositoring> project,
               std::shared_ptr<CalendarRepositoring> calendar, QObject* parent = nullptr);
    ~TodayStore() override;

    // Where the day's reminders go and where sleep and lock come from; the app's own by default.
    void setNotifications(SystemNotifications* notifications) { notifications_ = notifications; }
    void setSystemEvents(SystemEvents* events) { systemEvents_ = events; }
    // The last step of a refresh: reindexing the workspace's tasks and projects for search.
    std::function<QCoro::Task<void>(QList<TaskItem>, QList<Project>, QUuid)> indexSearch;

    void attach(FocusSource* focus, UpcomingCallsStore* calls, ActivitySource* activity);
    FocusSource* focus() const { return focus_; }
    UpcomingCallsStore* calls() const { return calls_; }
    ActivitySource* activity() const { return activity_; }

    // The signed-in user and the current workspace (none when signed out).
    void bind(std::optional<QUuid> userId, std::optional<QUuid> workspaceId, std::optional<QString> workspaceName);
    const std::optional<QUuid>& userId() const { return userId_; }
    const std::optional<QUuid>& workspaceId() const { return workspaceId_; }
    const std::optional<QString>& workspaceName() const { return workspaceName_; }

    const WidgetSnapshot& snapshot() const { return snapshot_; }
    const QDateTime& now() const { return now_; }
    bool isRefreshing() const { return isRefreshing_; }
    bool isAway() const { return isAway_; }
    bool isPumping() const { return pump_.has_value(); }
    const QHash<QUuid, QUuid>& projectByTask() const { return projectByTask_; }
    const QList<Project>& projects() const { return projects_; }
    const QHash<QUuid, QString>& projectNames() const { return projectNames_; }
    const std::optional<QDateTime>& projectNamesFetchedAt() const { return projectNamesFetchedAt_; }
    const QSet<QUuid>& foreignProjects() const { return foreignProjects_; }
    const QSet<QUuid>& unplacedProjects() const { return unplacedProjects_; }
    const std::optional<WidgetSnapshot::CaptureTarget>& captureTarget() const { return captureTarget_; }
    const std::optional<std::pair<WidgetSnapshot, QDateTime>>& published() const { return published_; }

    const QList<WidgetSnapshot::WorkspaceRef>& allWorkspaces() const { return allWorkspaces_; }
    // A different list goes into the snapshot and is published.
    void setAllWorkspaces(const QList<WidgetSnapshot::WorkspaceRef>& workspaces);

    const std::optional<QDateTime>& lastRefresh() const { return lastRefresh_; }
    // None makes the next tick refresh.
    void setLastRefresh(const std::optional<QDateTime>& at);

    // A realtime change of `tasks`: marks the day stale when it concerns it.
    void handleTaskChange(const RealtimeService::Change& change);
    // Minutes (rounded up, at least 1) to the end of the block running at `now`.
    std::optional<int> minutesLeftInCurrentBlock() const;

    QCoro::Task<void> refresh();
    QCoro::Task<void> tick();

    // The widget exchange.
    void publish();
    void restoreFromDisk();
    std::optional<WidgetSnapshot::Call> nextCallSnapshot() const;
    std::optional<WidgetSnapshot::Focus> focusSnapshot() const;
    QCoro::Task<void> applyPendingWidgetActions();

    void markAway();
    void markBack();

signals:
    void snapshotChanged();
    void nowChanged();
    void isRefreshingChanged();
    void configurationChanged();
    void attachmentsChanged();
    void lastRefreshChanged();
    void isAwayChanged();

public:
    // Set by the refresh and the pump; public so the shell's wiring can be tested on a given day.
    void setSnapshot(const WidgetSnapshot& snapshot);
    void setNow(const QDateTime& now);
    void setProjectByTask(QHash<QUuid, QUuid> projectByTask) { projectByTask_ = std::move(projectByTask); }

private:
    void setRefreshing(bool refreshing);
    void start();
    void installAwayObservers();
    void checkBlockEnd();
    QCoro::Task<void> loadProjectsIfNeeded(QUuid workspaceId);
    static QCoro::Task<void> pumpLoop(QPointer<TodayStore> self, CancellationToken token);
    static QCoro::Task<void> notifyOverrun(QPointer<TodayStore> self, WidgetSnapshot::Block block, QString appName);
    SystemNotifications& notifications() const;

    std::shared_ptr<TaskRepositoring> task_;
    std::shared_ptr<ProjectRepositoring> project_;
    std::shared_ptr<CalendarRepositoring> calendar_;
    QPointer<FocusSource> focus_;
    QPointer<UpcomingCallsStore> calls_;
    QPointer<ActivitySource> activity_;
    SystemNotifications* notifications_ = nullptr;
    QPointer<SystemEvents> systemEvents_;

    WidgetSnapshot snapshot_;
    bool isRefreshing_ = false;
    QDateTime now_;
    std::optional<QUuid> lastBlockId_;
    std::optional<QUuid> userId_;
    std::optional<QUuid> workspaceId_;
    std::optional<QString> workspaceName_;
    std::optional<CancellationToken> pump_;
    std::optional<QDateTime> lastRefresh_;
    bool isAway_ = false;
    bool awayObserved_ = false;
    QSet<QUuid> foreignProjects_;
    QSet<QUuid> unplacedProjects_;
    QHash<QUuid, QString> projectNames_;
    std::optional<QDateTime> projectNamesFetchedAt_;
    QList<Project> projects_;
    QHash<QUuid, QUuid> projectByTask_;
    std::optional<WidgetSnapshot::CaptureTarget> captureTarget_;
    QList<WidgetSnapshot::WorkspaceRef> allWorkspaces_;
    std::optional<std::pair<WidgetSnapshot, QDateTime>> published_;
};

}  // namespace velmora
