#pragma once
// The app stores the shell builds and re-points (workspace list, realtime feed, in-app
// notifications, broken connections, upcoming calls, today). The workspace store is real: its
// current workspace is part of the session key. The others hold only what the shell reads and
// writes; the stores subsystem replaces them.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "app/neighbours/focus_services.h"
#include "app/neighbours/widget_snapshot.h"
#include "models/workspace.h"

namespace velmora {

class CalendarRepositoring;
class IntegrationsRepositoring;
class NotificationRepositoring;
class ProjectRepositoring;
class SupabaseClient;
class TaskRepositoring;
class UserDefaults;
class WorkspaceRepositoring;

class WorkspaceStore : public QObject {
    Q_OBJECT
public:
    WorkspaceStore(std::shared_ptr<WorkspaceRepositoring> repository, UserDefaults& defaults, QObject* parent = nullptr);

    const QList<Workspace>& workspaces() const { return workspaces_; }
    const std::optional<Workspace>& current() const { return current_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }

    void setWorkspaces(const QList<Workspace>& workspaces);
    void setCurrent(const std::optional<Workspace>& workspace);

    // Loads the signed-in user's workspaces; keeps the current one when it is still listed, else
    // takes the first. A failure leaves the list as it was and sets the error message.
    QCoro::Task<void> load();
    // Forgets the list and the current workspace (nobody is signed in).
    void reset();

signals:
    void workspacesChanged();
    void currentChanged();
    void isLoadingChanged();

private:
    std::shared_ptr<WorkspaceRepositoring> repository_;
    UserDefaults& defaults_;
    QList<Workspace> workspaces_;
    std::optional<Workspace> current_;
    bool isLoading_ = false;
    std::optional<QString> errorMessage_;
};

class RealtimeService : public QObject {
    Q_OBJECT
public:
    explicit RealtimeService(SupabaseClient* client, QObject* parent = nullptr);
    int resyncs() const { return resyncs_; }
    // Counts a resync and tells every screen that links may have changed.
    void resync();

signals:
    void resyncsChanged();

private:
    SupabaseClient* client_;
    int resyncs_ = 0;
};

class NotificationStore : public QObject {
    Q_OBJECT
public:
    explicit NotificationStore(std::shared_ptr<NotificationRepositoring> repository, QObject* parent = nullptr);
    int unreadCount() const { return 0; }

private:
    std::shared_ptr<NotificationRepositoring> repository_;
};

class ConnectionHealthRepositoring {
public:
    virtual ~ConnectionHealthRepositoring() = default;
};
// The process-wide connection-health repository on the one backend client.
std::shared_ptr<ConnectionHealthRepositoring> sharedConnectionHealthRepository();

class ConnectionHealthStore : public QObject {
    Q_OBJECT
public:
    explicit ConnectionHealthStore(std::shared_ptr<ConnectionHealthRepositoring> repository, QObject* parent = nullptr);

private:
    std::shared_ptr<ConnectionHealthRepositoring> repository_;
};

class UpcomingCallsStore : public QObject {
    Q_OBJECT
public:
    UpcomingCallsStore(std::shared_ptr<CalendarRepositoring> calendar, std::shared_ptr<IntegrationsRepositoring> integrations,
                       UserDefaults& defaults, QObject* parent = nullptr);
    // "callFlyby.enabled" true, "callFlyby.leadSeconds" 60.0, "callFlyby.skin" "paper",
    // "callFlyby.size" "huge", in one registration.
    static void registerDefaults(UserDefaults& defaults);

    std::optional<QUuid> userId() const { return userId_; }
    std::optional<QUuid> workspaceId() const { return workspaceId_; }
    void pointAt(std::optional<QUuid> userId, std::optional<QUuid> workspaceId);

private:
    std::shared_ptr<CalendarRepositoring> calendar_;
    std::shared_ptr<IntegrationsRepositoring> integrations_;
    UserDefaults& defaults_;
    std::optional<QUuid> userId_;
    std::optional<QUuid> workspaceId_;
};

class TodayStore : public QObject {
    Q_OBJECT
public:
    TodayStore(std::shared_ptr<TaskRepositoring> task, std::shared_ptr<ProjectRepositoring> project,
               std::shared_ptr<CalendarRepositoring> calendar, QObject* parent = nullptr);

    const WidgetSnapshot& snapshot() const { return snapshot_; }
    const QDateTime& now() const { return now_; }
    const QHash<QUuid, QUuid>& projectByTask() const { return projectByTask_; }
    const QList<WidgetSnapshot::WorkspaceRef>& allWorkspaces() const { return snapshot_.workspaces; }

    std::optional<QUuid> userId() const { return userId_; }
    std::optional<QUuid> workspaceId() const { return workspaceId_; }
    std::optional<QString> workspaceName() const { return workspaceName_; }

    void configure(std::optional<QUuid> userId, std::optional<QUuid> workspaceId, std::optional<QString> workspaceName);
    QCoro::Task<void> refresh();
    void setAllWorkspaces(const QList<WidgetSnapshot::WorkspaceRef>& workspaces);
    void attach(FocusSession* focus, UpcomingCallsStore* calls, ActivityMonitor* activity);

    FocusSession* focus() const { return focus_; }
    UpcomingCallsStore* calls() const { return calls_; }
    ActivityMonitor* activity() const { return activity_; }

    // For the day's data source (and tests): replace what the store shows.
    void setSnapshot(const WidgetSnapshot& snapshot);
    void setNow(const QDateTime& now);
    void setProjectByTask(const QHash<QUuid, QUuid>& map) { projectByTask_ = map; }

signals:
    void snapshotChanged();
    void nowChanged();
    void configurationChanged();
    void attachmentsChanged();

private:
    std::shared_ptr<TaskRepositoring> task_;
    std::shared_ptr<ProjectRepositoring> project_;
    std::shared_ptr<CalendarRepositoring> calendar_;
    WidgetSnapshot snapshot_;
    QDateTime now_;
    QHash<QUuid, QUuid> projectByTask_;
    std::optional<QUuid> userId_;
    std::optional<QUuid> workspaceId_;
    std::optional<QString> workspaceName_;
    QPointer<FocusSession> focus_;
    QPointer<UpcomingCallsStore> calls_;
    QPointer<ActivityMonitor> activity_;
};

}  // namespace velmora
