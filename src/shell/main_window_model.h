#pragma once
// The main window's own state and work, apart from its widgets: the section shown and the
// remembered section of the day, work and team mode, the workspace's projects and the user's
// role, the open project's task list, search and tour state, the answers to the app-wide
// notifications, the hand-offs, and the start-up work that binds the stores to the signed-in
// user and the current workspace. `MainWindowView` draws it.
//
// Lifecycle: `appeared()` when the window comes on screen (restores the section, takes the
// pending hand-offs, starts the keyed work), `disappeared()` when it leaves (cancels it);
// `detailAppeared()` / `detailDisappeared()` for the detail column's team-chat binding.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimeZone>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

#include "foundation/async.h"
#include "foundation/shared_enums.h"
#include "models/project.h"
#include "models/task_comment.h"
#include "repositories/repositories.h"
#include "shell/app_section.h"
#include "shell/neighbours/search_services.h"
#include "shell/ai_faces_refresh.h"
#include "shell/guided_tours.h"
#include "shell/tour_demo_task.h"
#include "shell/task_inspector.h"
#include "shell/task_presence.h"
#include "shell/neighbours/team_chat_services.h"
#include "shell/neighbours/window_services.h"
#include "sync/realtime_service.h"

namespace velmora {

class Clock;
class SupabaseClient;
class ConnectionHealthStore;
class MainWindowSession;
class NetworkMonitor;
class NotificationStore;
class PendingWritesService;
class TodayStore;
class UpcomingCallsStore;
class UpdateNoticeSource;
class UserDefaults;
class WorkspaceStore;
struct Notification;

struct MainWindowContext {
    WorkspaceStore& workspace;
    RealtimeService& realtime;
    NotificationStore& notifications;
    ConnectionHealthStore& connectionHealth;
    TodayStore& today;
    UpcomingCallsStore& upcomingCalls;
    Repositories repositories;
    UserDefaults& defaults;
    TaskInspector& inspector;
    MainWindowSession& session;
    Clock* clock = nullptr;  // the system clock when none
    // The window's presence on the open task; none announces nothing.
    PresenceTracker* presence = nullptr;
    // Where the AI faces come from; without it the window keeps no faces fresh.
    AiFacesRefresh::FetchRuns aiFaceRuns;
    QTimeZone zone = QTimeZone::systemTimeZone();
    // The offline queue and the network it waits for; no offline strip without them.
    PendingWritesService* pendingWrites = nullptr;
    NetworkMonitor* network = nullptr;
    // What the update notices read; no notices without it.
    UpdateNoticeSource* updates = nullptr;
    // The app's backend client, for the team chat's repository; no chat repository without it.
    SupabaseClient* client = nullptr;
    // Seconds since the user's last input of any kind.
    std::function<double()> idleSeconds;
};

class MainWindowModel : public QObject {
    Q_OBJECT
public:
    static inline const QString lastSectionKey = QStringLiteral("lastSection");
    static inline const QString lastSectionDayKey = QStringLiteral("lastSectionDay");

    explicit MainWindowModel(MainWindowContext context, QObject* parent = nullptr);
    ~MainWindowModel() override;

    const MainWindowContext& context() const { return c_; }

    // Section and mode.
    const AppSection& section() const { return section_; }
    void setSection(const AppSection& section);
    // A section key or "go to section": the section, then the work shell.
    void chooseSection(const AppSection& section);
    ShellMode shellMode() const { return shellMode_; }
    void setShellMode(ShellMode mode);
    void toggleShellMode();
    bool showsTeamShell() const;
    TeamChatStore& teamChat() const { return *teamChat_; }
    TeamChatFanPresenter& teamFan() const { return *teamFan_; }
    void openTeamRoom(const QUuid& roomId);
    QCoro::Task<void> openPendingRoom();

    // The workspace.
    const QList<Project>& projects() const { return projects_; }
    const std::optional<MemberRole>& myRole() const { return myRole_; }
    bool showsReports() const;
    std::optional<Project> selectedProject() const;
    std::optional<QUuid> currentWorkspaceId() const;
    std::optional<QUuid> signedInUserId() const;
    TaskListViewModel* tasksVM() const { return tasksVM_; }
    TaskDetailViewModel* detailVM() const { return detailVM_; }
    GlobalSearchViewModel* searchVM() const { return searchVM_; }

    const std::optional<QUuid>& openingRecordingId() const { return openingRecordingId_; }
    const std::optional<double>& openingRecordingAt() const { return openingRecordingAt_; }

    // Search and the results beside an opened task.
    bool isSearching() const { return isSearching_; }
    void setSearching(bool searching);
    void toggleSearch() { setSearching(!isSearching_); }
    bool searchPanelActive() const { return searchPanelActive_; }
    bool searchPanelFolded() const { return searchPanelFolded_; }
    const QString& searchQuery() const { return searchQuery_; }
    bool showsResultsBeside() const;
    // The task sheet layer has a task, its list model and the sheet's model.
    bool showsTaskSheet() const;
    void dismissTaskSheet();
    void openHandoff(const SearchHandoff& handoff);
    // A task picked in the notification bell: fetched, then opened as the dialog's first step.
    void openTaskFromBell(const QUuid& taskId);
    // Makes the result's workspace current (when it is one of the user's) and waits for its load.
    QCoro::Task<void> switchToResultWorkspace(std::optional<QUuid> workspaceId);

    // Tours, the welcome sheet, the checklist, the message-someone card.
    GuidedTours& tours() const { return *tours_; }
    TourDemoTask& demoTask() const { return *demoTask_; }
    bool isTouring() const { return tours_->isTouring(); }
    const std::optional<SectionTour>& sectionTour() const { return tours_->sectionTour(); }
    int tourStartsAt() const { return tours_->tourStartsAt(); }
    int tourIndex() const { return tours_->tourIndex(); }
    void startTour() { tours_->startMainTour(); }
    void startSectionTour(const QVariant& object) { tours_->startSectionTour(object); }
    bool showsWelcome() const { return tours_->showsWelcome(); }
    void dismissWelcome() { tours_->welcomeClosed(); }
    bool showsChecklist() const { return tours_->showsChecklist(currentWorkspaceId().has_value()); }
    // The sidebar footer's buttons: the pane, always in the work shell.
    void openProfile();
    void openSettings();
    bool messagingSomeone() const { return messagingSomeone_; }
    void setMessagingSomeone(bool shown);
    bool showsMessageSomeone() const { return messagingSomeone_ && teamChat_->reachesAnywhere(); }
    void catchUpChosen(bool summarise);

    // Lifecycle.
    void appeared();
    void disappeared();
    bool isOnScreen() const { return onScreen_; }
    void detailAppeared();
    void detailDisappeared();

    // The keyed work, each run as its key changes (public for tests).
    QCoro::Task<void> loadWorkspace(CancellationToken token = {});
    QCoro::Task<void> reloadProjects();
    QCoro::Task<void> loadMyRole(CancellationToken token = {});
    QCoro::Task<void> loadTaskList(CancellationToken token = {});
    QCoro::Task<void> startUserStores(CancellationToken token = {});
    QCoro::Task<void> teamChatBinding(CancellationToken token = {});

    // The feed's changes, each to what keeps its table's rows.
    void routeRemoteChange(const RealtimeService::Change& change);
    // After a resynchronisation: the stores' last refreshes are forgotten and the
    // notifications and connection health load again.
    void resynced();
    void refreshOnActivation();

    // The remembered section.
    QString todayKey() const;
    void restoreSection();

signals:
    void sectionChanged();
    void shellChanged();
    void workspaceStateChanged();  // projects, role, models
    void tasksVMChanged();
    void overlaysChanged();        // search, results beside, sheet, tours, welcome, message-someone

private:
    void observeNotifications();
    void rememberSection();
    void restartWorkspaceWork();
    void restartUserWork();
    void restartTaskList();
    void restartBinding();
    void followTaskSelection();
    void inspectorChanged();
    void setProjects(const QList<Project>& projects);
    void setMyRole(const std::optional<MemberRole>& role);
    void setTasksVM(TaskListViewModel* model);
    void closeInspectorAndSelection();

    MainWindowContext c_;
    AppSection section_ = AppSection::calendar;
    ShellMode shellMode_ = ShellMode::work;
    std::unique_ptr<TeamChatStore> teamChat_;
    std::unique_ptr<TeamChatFanPresenter> teamFan_;
    bool lastShowsTeamShell_ = false;
    QList<Project> projects_;
    std::optional<MemberRole> myRole_;
    QPointer<TaskListViewModel> tasksVM_;
    QPointer<TaskDetailViewModel> detailVM_;
    QPointer<GlobalSearchViewModel> searchVM_;
    std::optional<QUuid> lastSelectedTask_;
    QMetaObject::Connection selectionConnection_;
    bool inspectorShowing_ = false;
    std::optional<QUuid> openingRecordingId_;
    std::optional<double> openingRecordingAt_;
    bool isSearching_ = false;
    bool searchPanelActive_ = false;
    bool searchPanelFolded_ = false;
    QString searchQuery_;
    GuidedTours* tours_ = nullptr;
    TourDemoTask* demoTask_ = nullptr;
    bool messagingSomeone_ = false;
    bool onScreen_ = false;
    bool detailOnScreen_ = false;
    QList<QMetaObject::Connection> screenConnections_;
    AiFacesRefresh* aiFaces_ = nullptr;
    TaskPresence* taskPresence_ = nullptr;
    QCoro::Task<void> openInResultWorkspace(SearchResult result);
    KeyedTask workspaceLoad_;
    KeyedTask realtimeStart_;
    KeyedTask projectsTask_;
    KeyedTask roleTask_;
    KeyedTask taskListTask_;
    KeyedTask versionTask_;
    KeyedTask userStoresTask_;
    KeyedTask bindingTask_;
};

}  // namespace velmora

Q_DECLARE_METATYPE(velmora::RecordingMoment)
