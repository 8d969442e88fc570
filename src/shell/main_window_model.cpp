#include "shell/main_window_model.h"

#include <QGuiApplication>
#include <QUrl>

#include "capture/capture_rosters.h"
#include "foundation/clock.h"
#include "repositories/repository_support.h"
#include "stores/ai_face_store.h"
#include "foundation/notification_center.h"
#include "foundation/user_defaults.h"
#include "models/day_key.h"
#include "shell/hand_offs.h"
#include "shell/task_list_factory.h"
#include "shell/team_chat_construction.h"
#include "shell/main_window_session.h"
#include "shell/outside_link.h"
#include "sync/connection_health_store.h"
#include "sync/notification_store.h"
#include "sync/today_store.h"
#include "sync/upcoming_calls_store.h"
#include "sync/workspace_store.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

// Keys of keyed work: the id, or "-" for none (none to none is no change).
QVariant keyOf(const std::optional<QUuid>& id) { return id ? id->toString(QUuid::WithoutBraces) : u"-"_s; }

}  // namespace

MainWindowModel::MainWindowModel(MainWindowContext context, QObject* parent)
    : QObject(parent), c_(std::move(context)),
      teamChat_(makeWindowTeamChat({.client = c_.client, .repositories = c_.repositories, .idleSeconds = c_.idleSeconds})),
      teamFan_(std::make_unique<TeamChatFanPresenter>()) {
    Clock& clock = c_.clock ? *c_.clock : Clock::system();
    QPointer<MainWindowModel> weak(this);
    demoTask_ = new TourDemoTask(
        {
            .projects = [weak] { return weak ? weak->projects_ : QList<Project>(); },
            .hasCurrentWorkspace = [weak] { return weak && weak->currentWorkspaceId().has_value(); },
            .loadProjects = [weak]() -> QCoro::Task<void> {
                if (weak) co_await weak->loadWorkspace();
            },
            .userId = [weak] { return weak ? weak->signedInUserId() : std::nullopt; },
            .repositories = [] { return Repositories::current(); },
        },
        clock, this);
    tours_ = new GuidedTours(c_.session, clock,
                             {
                                 .createDemoTask = [weak] { if (weak) runInBackground(weak->demoTask_->create()); },
                                 .completeDemoTask = [weak] { if (weak) runInBackground(weak->demoTask_->complete()); },
                             },
                             this);
    connect(tours_, &GuidedTours::changed, this, &MainWindowModel::overlaysChanged);
    observeNotifications();
    connect(&c_.inspector, &TaskInspector::changed, this, &MainWindowModel::inspectorChanged);
    inspectorShowing_ = c_.inspector.isOpen();
    if (c_.presence) {
        MainWindowSession* session = &c_.session;
        taskPresence_ = new TaskPresence(*c_.presence, c_.inspector, [session] { return session->currentViewer(); }, this);
    }
    connect(teamChat_.get(), &TeamChatStore::isOpenChanged, this, [this] {
        // A closed team chat puts the dock away; the shell follows whether it shows.
        if (!teamChat_->isOpen()) TeamChatDock::shared().hide();
        emit shellChanged();
    });
    connect(this, &MainWindowModel::shellChanged, this, [this] {
        const bool shows = showsTeamShell();
        if (shows != lastShowsTeamShell_) teamFan_->close();
        lastShowsTeamShell_ = shows;
    });
    connect(teamChat_.get(), &TeamChatStore::reachesAnywhereChanged, this, [this] {
        const bool reaches = teamChat_->reachesAnywhere();
        MessageSomeoneKeys& keys = MessageSomeoneKeys::shared();
        if (keys.enabled != reaches) {
            keys.enabled = reaches;
            keys.refresh();
        }
        if (reaches && std::exchange(messageSomeonePending(), false)) setMessagingSomeone(true);
        emit overlaysChanged();
    });
    connect(teamChat_.get(), &TeamChatStore::catchUpOfferChanged, this, [this] {
        QPointer<MainWindowModel> self(this);
        TeamCatchUpCard::shared().show(*teamChat_, [self](bool summarise) {
            if (self) self->catchUpChosen(summarise);
        });
    });
    connect(&c_.session, &MainWindowSession::profileChanged, this, &MainWindowModel::overlaysChanged);
    connect(&c_.session, &MainWindowSession::focusingChanged, this, [this] {
        if (detailOnScreen_) TeamChatDock::shared().setInFocus(c_.session.isFocusing());
    });
}

MainWindowModel::~MainWindowModel() = default;

std::optional<QUuid> MainWindowModel::currentWorkspaceId() const {
    const auto& current = c_.workspace.current();
    return current ? std::optional<QUuid>(current->id) : std::nullopt;
}

std::optional<QUuid> MainWindowModel::signedInUserId() const { return c_.session.signedInUserId(); }

// ---- section and mode

void MainWindowModel::setSection(const AppSection& section) {
    if (section == section_) return;
    section_ = section;
    rememberSection();
    if (onScreen_) restartTaskList();
    emit sectionChanged();
}

void MainWindowModel::chooseSection(const AppSection& section) {
    setSection(section);
    setShellMode(ShellMode::work);
}

void MainWindowModel::setShellMode(ShellMode mode) {
    if (mode == shellMode_) return;
    shellMode_ = mode;
    emit shellChanged();
}

void MainWindowModel::toggleShellMode() { setShellMode(shellMode_ == ShellMode::work ? ShellMode::team : ShellMode::work); }

bool MainWindowModel::showsTeamShell() const { return shellMode_ == ShellMode::team && teamChat_->isOpen(); }

void MainWindowModel::openTeamRoom(const QUuid& roomId) {
    for (const TeamChannel& room : std::as_const(teamChat_->elsewhere)) {
        if (room.id != roomId) continue;
        for (const Workspace& workspace : c_.workspace.workspaces()) {
            if (workspace.id != room.workspaceId) continue;
            teamChat_->pendingRoom = roomId;
            c_.workspace.setCurrent(workspace);
            return;
        }
        break;
    }
    if (!teamChat_->isOpen()) return;
    setShellMode(ShellMode::team);
    teamChat_->select(roomId);
}

QCoro::Task<void> MainWindowModel::openPendingRoom() {
    const std::optional<QUuid> pending = std::exchange(teamChat_->pendingRoom, std::nullopt);
    if (!pending || !teamChat_->isOpen()) co_return;
    bool found = false;
    for (const TeamChannel& room : std::as_const(teamChat_->channels)) found = found || room.id == *pending;
    if (!found) co_return;
    setShellMode(ShellMode::team);
    co_await teamChat_->select(*pending);
}

// ---- the workspace

bool MainWindowModel::showsReports() const {
    return myRole_ && (*myRole_ == MemberRole::owner || *myRole_ == MemberRole::admin || *myRole_ == MemberRole::pm);
}

std::optional<Project> MainWindowModel::selectedProject() const {
    const std::optional<QUuid> id = section_.projectId();
    if (!id) return std::nullopt;
    for (const Project& project : projects_) {
        if (project.id == *id) return project;
    }
    return std::nullopt;
}

void MainWindowModel::setProjects(const QList<Project>& projects) {
    projects_ = projects;
    emit workspaceStateChanged();
}

void MainWindowModel::setMyRole(const std::optional<MemberRole>& role) {
    if (role == myRole_) return;
    myRole_ = role;
    emit workspaceStateChanged();
}

void MainWindowModel::setTasksVM(TaskListViewModel* model) {
    if (model == tasksVM_) return;
    if (tasksVM_) {
        disconnect(selectionConnection_);
        tasksVM_->deleteLater();
    }
    tasksVM_ = model;
    lastSelectedTask_.reset();
    if (model) selectionConnection_ = connect(model, &TaskListViewModel::selectionChanged, this, &MainWindowModel::followTaskSelection);
    emit tasksVMChanged();
}

QCoro::Task<void> MainWindowModel::loadWorkspace(CancellationToken token) {
    const std::optional<QUuid> workspaceId = currentWorkspaceId();
    if (!workspaceId) co_return;
    QPointer<MainWindowModel> self(this);
    const auto repository = c_.repositories.project;
    QList<Project> loaded;
    try {
        if (repository) loaded = co_await repository->projects(*workspaceId);
    } catch (...) {
        loaded.clear();  // the window lists no projects; nothing is said
    }
    // A run overtaken by another workspace writes nothing.
    if (!self || token.isCancelled()) co_return;
    setProjects(loaded);
    const std::optional<QUuid> userId = signedInUserId();
    if (detailVM_) detailVM_->deleteLater();
    detailVM_ = new TaskDetailViewModel(*workspaceId, userId, TaskDetailViewModel::Collaborators::from(c_.repositories), this);
    auto* search = new GlobalSearchViewModel(c_.workspace.workspaces(), *workspaceId, this);
    search->setQuery(searchQuery_);
    if (searchVM_) searchVM_->deleteLater();
    searchVM_ = search;
    emit workspaceStateChanged();
}

QCoro::Task<void> MainWindowModel::reloadProjects() {
    const std::optional<QUuid> workspaceId = currentWorkspaceId();
    if (!workspaceId) co_return;
    QPointer<MainWindowModel> self(this);
    const auto repository = c_.repositories.project;
    std::optional<QList<Project>> loaded;
    try {
        if (repository) loaded = co_await repository->projects(*workspaceId);
    } catch (...) {
        // The projects shown stay.
    }
    if (!self || currentWorkspaceId() != workspaceId) co_return;
    if (loaded) setProjects(*loaded);
    if (QPointer<GlobalSearchViewModel> search = searchVM_) co_await search->reloadProjects();
}

QCoro::Task<void> MainWindowModel::loadMyRole(CancellationToken token) {
    setMyRole(std::nullopt);
    const std::optional<QUuid> workspaceId = currentWorkspaceId();
    const std::optional<QUuid> userId = signedInUserId();
    if (!workspaceId || !userId) co_return;
    QPointer<MainWindowModel> self(this);
    const auto repository = c_.repositories.members;
    if (!repository) co_return;
    QList<WorkspaceMember> members;
    bool failed = false;
    try {
        members = co_await repository->members(*workspaceId);
    } catch (...) {
        failed = true;
    }
    if (!self || token.isCancelled() || failed) co_return;
    MemberRole role = MemberRole::member;
    for (const WorkspaceMember& member : std::as_const(members)) {
        if (member.profile && member.profile->kind == MemberKind::ai) continue;
        if (member.userId != *userId) continue;
        role = member.role;
        break;
    }
    setMyRole(role);
}

// A newer run replaces the model; this one only ever loads its own.
QCoro::Task<void> MainWindowModel::loadTaskList(CancellationToken) {
    const std::optional<QUuid> projectId = section_.projectId();
    if (!projectId) {
        setTasksVM(nullptr);
        co_return;
    }
    TaskListViewModel* model =
        makeTaskListViewModel(c_.repositories, *projectId, currentWorkspaceId(), signedInUserId(), true, this);
    setTasksVM(model);
    co_await model->load();
}

// Strictly one after another: both stores take the user (emptying them for another one), then
// health and notifications load, then the permission is asked, also without a user.
QCoro::Task<void> MainWindowModel::startUserStores(CancellationToken token) {
    const std::optional<QUuid> userId = signedInUserId();
    QPointer<NotificationStore> notifications(&c_.notifications);
    QPointer<ConnectionHealthStore> health(&c_.connectionHealth);
    notifications->setUser(userId);
    health->setUser(userId);
    co_await health->refresh();
    if (!notifications || token.isCancelled()) co_return;
    co_await notifications->refresh();
    if (!notifications || token.isCancelled()) co_return;
    co_await notifications->askSystemPermission();
}

QCoro::Task<void> MainWindowModel::teamChatBinding(CancellationToken token) {
    QPointer<MainWindowModel> self(this);
    QPointer<WorkspaceStore> workspaces(&c_.workspace);
    QPointer<MainWindowSession> session(&c_.session);
    teamChat_->inFocus = [session] { return session && session->isFocusing(); };
    teamChat_->workspaceName = [workspaces](QUuid id) -> std::optional<QString> {
        if (!workspaces) return std::nullopt;
        for (const Workspace& workspace : workspaces->workspaces()) {
            if (workspace.id == id) return workspace.name;
        }
        return std::nullopt;
    };
    teamChat_->workspaceIds = [workspaces] {
        QList<QUuid> ids;
        if (workspaces) {
            for (const Workspace& workspace : workspaces->workspaces()) ids << workspace.id;
        }
        return ids;
    };
    co_await teamChat_->configure(signedInUserId(), currentWorkspaceId());
    if (!self || token.isCancelled()) co_return;
    if (!teamChat_->isOpen()) setShellMode(ShellMode::work);
    co_await openPendingRoom();
}

// ---- the feed

void MainWindowModel::routeRemoteChange(const RealtimeService::Change& change) {
    using Table = RealtimeService::Table;
    switch (change.table) {
    case Table::tasks:
        if (tasksVM_) tasksVM_->applyChange(change);
        c_.today.handleTaskChange(change);
        break;
    case Table::calendarBlocks: c_.today.setLastRefresh(std::nullopt); break;
    case Table::calendarEvents: c_.upcomingCalls.setLastRefresh(std::nullopt); break;
    case Table::notifications: c_.notifications.apply(change); break;
    case Table::connectionHealth: c_.connectionHealth.refresh(); break;
    case Table::projects:
    case Table::aiRuns:
    case Table::taskDependencies: break;  // screens follow these through their own reloads
    }
}

void MainWindowModel::resynced() {
    c_.today.setLastRefresh(std::nullopt);
    c_.upcomingCalls.setLastRefresh(std::nullopt);
    c_.notifications.refresh();
    c_.connectionHealth.refresh();
}

void MainWindowModel::refreshOnActivation() { c_.connectionHealth.refresh(); }

// ---- lifecycle

void MainWindowModel::appeared() {
    if (onScreen_) return;
    onScreen_ = true;
    QPointer<MainWindowModel> self(this);

    // Pending hand-offs: the task first, then the search pick.
    if (const std::optional<QUuid> task = takePendingTaskToOpen()) c_.inspector.openTask(*task, TaskDetailPresentation::dialog());
    if (const std::optional<SearchHandoff> handoff = takePendingSearchHandoff()) openHandoff(*handoff);
    restoreSection();

    screenConnections_ << connect(&c_.workspace, &WorkspaceStore::currentChanged, this, [this] {
        restartWorkspaceWork();
        restartBinding();
    });
    screenConnections_ << connect(&c_.session, &MainWindowSession::userChanged, this, [this] {
        restartUserWork();
        restartBinding();
    });
    screenConnections_ << connect(&c_.realtime, &RealtimeService::resyncsChanged, this, &MainWindowModel::resynced);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        screenConnections_ << connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) refreshOnActivation();
        });
    }

    workspaceLoad_.start(u"load"_s, [self](CancellationToken) -> QCoro::Task<void> {
        if (!self) co_return;
        QPointer<WorkspaceStore> store(&self->c_.workspace);
        co_await store->load(self->signedInUserId());
    });
    realtimeStart_.start(u"start"_s, [self](CancellationToken) -> QCoro::Task<void> {
        if (!self) co_return;
        QPointer<RealtimeService> realtime(&self->c_.realtime);
        realtime->setOnChange([self](const RealtimeService::Change& change) {
            if (self) self->routeRemoteChange(change);
        });
        co_await realtime->start();
    });
    restartWorkspaceWork();
    restartTaskList();
    restartUserWork();
}

void MainWindowModel::disappeared() {
    if (!onScreen_) return;
    onScreen_ = false;
    for (const auto& connection : std::as_const(screenConnections_)) disconnect(connection);
    screenConnections_.clear();
    for (KeyedTask* task : {&workspaceLoad_, &realtimeStart_, &projectsTask_, &roleTask_, &taskListTask_, &versionTask_,
                            &userStoresTask_}) {
        task->cancel();
    }
    if (aiFaces_) aiFaces_->stop();
}

void MainWindowModel::detailAppeared() {
    if (detailOnScreen_) return;
    detailOnScreen_ = true;
    TeamChatDock::shared().setInFocus(c_.session.isFocusing());
    // The first value of reaching anywhere applies at once.
    MessageSomeoneKeys& keys = MessageSomeoneKeys::shared();
    if (keys.enabled != teamChat_->reachesAnywhere()) {
        keys.enabled = teamChat_->reachesAnywhere();
        keys.refresh();
    }
    TeamCallCard::shared().sync(*teamChat_);
    restartBinding();
}

void MainWindowModel::detailDisappeared() {
    detailOnScreen_ = false;
    bindingTask_.cancel();
}

void MainWindowModel::restartWorkspaceWork() {
    if (!onScreen_) return;
    if (c_.aiFaceRuns) {
        if (!aiFaces_) {
            aiFaces_ = new AiFacesRefresh(AiFaceStore::shared(), c_.realtime, c_.aiFaceRuns,
                                          c_.clock ? *c_.clock : Clock::system(), this);
        }
        aiFaces_->setWorkspaceId(currentWorkspaceId());
    }
    QPointer<MainWindowModel> self(this);
    const QVariant key = keyOf(currentWorkspaceId());
    projectsTask_.start(key, [self](CancellationToken token) -> QCoro::Task<void> {
        if (self) co_await self->loadWorkspace(token);
    });
    roleTask_.start(key, [self](CancellationToken token) -> QCoro::Task<void> {
        if (self) co_await self->loadMyRole(token);
    });
}

void MainWindowModel::restartUserWork() {
    if (!onScreen_) return;
    QPointer<MainWindowModel> self(this);
    const QVariant key = keyOf(signedInUserId());
    versionTask_.start(key, [self](CancellationToken) -> QCoro::Task<void> {
        if (!self || !self->signedInUserId()) co_return;
        QPointer<MainWindowSession> session(&self->c_.session);
        co_await session->reportClientVersion();
    });
    userStoresTask_.start(key, [self](CancellationToken token) -> QCoro::Task<void> {
        if (self) co_await self->startUserStores(token);
    });
}

void MainWindowModel::restartTaskList() {
    QPointer<MainWindowModel> self(this);
    taskListTask_.start(keyOf(section_.projectId()), [self](CancellationToken token) -> QCoro::Task<void> {
        if (self) co_await self->loadTaskList(token);
    });
}

void MainWindowModel::restartBinding() {
    if (!detailOnScreen_) return;
    QPointer<MainWindowModel> self(this);
    const QVariant key = keyOf(signedInUserId()).toString() + u'|' + keyOf(currentWorkspaceId()).toString();
    bindingTask_.start(key, [self](CancellationToken token) -> QCoro::Task<void> {
        if (self) co_await self->teamChatBinding(token);
    });
}

// ---- the remembered section

QString MainWindowModel::todayKey() const {
    const Clock& clock = c_.clock ? *c_.clock : Clock::system();
    return dayKeyString(clock.now(), c_.zone);
}

void MainWindowModel::restoreSection() {
    if (c_.defaults.string(lastSectionDayKey).value_or(QString()) != todayKey()) return;
    const std::optional<AppSection> stored = AppSection::fixedSectionTitled(c_.defaults.string(lastSectionKey).value_or(QString()));
    if (stored) setSection(*stored);
}

void MainWindowModel::rememberSection() {
    if (section_.isProject()) return;
    c_.defaults.setValue(lastSectionKey, section_.title());
    c_.defaults.setValue(lastSectionDayKey, todayKey());
}

// ---- task list selection and the inspector

void MainWindowModel::followTaskSelection() {
    std::optional<QUuid> only;
    if (tasksVM_ && tasksVM_->selection().size() == 1) only = *tasksVM_->selection().cbegin();
    if (only == lastSelectedTask_) return;
    lastSelectedTask_ = only;
    if (only && tasksVM_) {
        if (const std::optional<TaskItem> task = tasksVM_->task(*only)) {
            c_.inspector.open(*task, tasksVM_, TaskDetailPresentation::dialog());
            return;
        }
    }
    const bool exactlyOne = tasksVM_ && tasksVM_->selection().size() == 1;
    if (!exactlyOne) c_.inspector.close();
}

void MainWindowModel::inspectorChanged() {
    const bool showing = c_.inspector.isOpen();
    if (showing != inspectorShowing_) {
        inspectorShowing_ = showing;
        if (!showing) searchPanelActive_ = false;
    }
    emit overlaysChanged();
}

void MainWindowModel::closeInspectorAndSelection() {
    c_.inspector.close();
    // Emptying the selection must not close (and run the screens' onClose) a second time.
    lastSelectedTask_.reset();
    if (tasksVM_) tasksVM_->setSelection({});
}

// ---- search

void MainWindowModel::setSearching(bool searching) {
    if (searching == isSearching_) return;
    isSearching_ = searching;
    emit overlaysChanged();
}

bool MainWindowModel::showsResultsBeside() const {
    return searchPanelActive_ && c_.inspector.isOpen() &&
           c_.inspector.presentation().kind == TaskDetailPresentation::Kind::dialog && searchVM_;
}

bool MainWindowModel::showsTaskSheet() const {
    return c_.inspector.isOpen() && c_.inspector.presentation().kind == TaskDetailPresentation::Kind::dialog;
}

void MainWindowModel::dismissTaskSheet() { closeInspectorAndSelection(); }

void MainWindowModel::openHandoff(const SearchHandoff& handoff) {
    QString text;
    if (handoff.query) {
        if (searchVM_) searchVM_->setQuery(*handoff.query);
        text = *handoff.query;
    } else if (searchVM_) {
        text = searchVM_->query();
    }
    searchQuery_ = text;
    const SearchResult& result = handoff.result;
    QPointer<MainWindowModel> self(this);
    switch (result.kind) {
    case SearchResult::Kind::person:
        searchPanelActive_ = false;
        if (result.contact) openContact(*result.contact);
        break;
    case SearchResult::Kind::task:
        searchPanelFolded_ = false;
        searchPanelActive_ = true;
        runInBackground(openInResultWorkspace(result));
        break;
    case SearchResult::Kind::call:
        searchPanelActive_ = false;
        runInBackground(openInResultWorkspace(result));
        break;
    case SearchResult::Kind::file:
        if (result.file) {
            const QUrl url(result.file->fileUrl, QUrl::StrictMode);
            openOutsideLink(url);
        }
        break;
    case SearchResult::Kind::project:
        searchPanelActive_ = false;
        runInBackground(openInResultWorkspace(result));
        break;
    }
    emit overlaysChanged();
}

void MainWindowModel::openTaskFromBell(const QUuid& taskId) {
    c_.inspector.openTask(taskId, TaskDetailPresentation::dialog());
}

QCoro::Task<void> MainWindowModel::switchToResultWorkspace(std::optional<QUuid> workspaceId) {
    if (!workspaceId || currentWorkspaceId() == workspaceId) co_return;
    for (const Workspace& workspace : c_.workspace.workspaces()) {
        if (workspace.id != *workspaceId) continue;
        c_.workspace.setCurrent(workspace);
        co_await loadWorkspace();
        co_return;
    }
    // Not one of the user's workspaces: the result opens where the window is.
}

// The result opens only once its workspace is the window's and that workspace has loaded.
QCoro::Task<void> MainWindowModel::openInResultWorkspace(SearchResult result) {
    QPointer<MainWindowModel> self(this);
    co_await switchToResultWorkspace(result.workspaceId);
    if (!self) co_return;
    switch (result.kind) {
    case SearchResult::Kind::project: self->setSection(AppSection::project(result.id)); break;
    case SearchResult::Kind::task: self->c_.inspector.openTask(result.id, TaskDetailPresentation::dialog()); break;
    case SearchResult::Kind::call:
        self->openingRecordingId_ = result.id;
        self->openingRecordingAt_.reset();
        self->setSection(AppSection::meetings);
        break;
    case SearchResult::Kind::person:
    case SearchResult::Kind::file: break;
    }
    emit self->overlaysChanged();
}

// ---- the footer, message-someone, catch-up

void MainWindowModel::openProfile() {
    setShellMode(ShellMode::work);
    setSection(AppSection::profile);
}

void MainWindowModel::openSettings() {
    setShellMode(ShellMode::work);
    setSection(AppSection::settings);
}

void MainWindowModel::setMessagingSomeone(bool shown) {
    if (shown == messagingSomeone_) return;
    messagingSomeone_ = shown;
    emit overlaysChanged();
}

void MainWindowModel::catchUpChosen(bool summarise) {
    showMainWindow();
    setShellMode(ShellMode::team);
    if (summarise) teamChat_->requestCatchUp(std::nullopt);
}

// ---- the app-wide notifications

void MainWindowModel::observeNotifications() {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.observe(notifications::velmoraOpenCalendar, this, [this](const Notification&) { setSection(AppSection::calendar); });
    center.observe(notifications::velmoraGoToSection, this, [this](const Notification& n) {
        if (n.object.metaType() != QMetaType::fromType<AppSection>()) return;
        chooseSection(n.object.value<AppSection>());
    });
    center.observe(notifications::velmoraOpenTask, this, [this](const Notification& n) {
        if (n.object.metaType() != QMetaType::fromType<QUuid>()) return;
        pendingTaskToOpen().reset();
        c_.inspector.openTask(n.object.value<QUuid>(), TaskDetailPresentation::dialog());
    });
    center.observe(notifications::velmoraToggleSearch, this, [this](const Notification&) { toggleSearch(); });
    center.observe(notifications::velmoraOpenSearchHit, this, [this](const Notification& n) {
        if (n.object.metaType() != QMetaType::fromType<SearchHandoff>()) return;
        pendingSearchHandoff().reset();
        setSearching(false);
        openHandoff(n.object.value<SearchHandoff>());
    });
    center.observe(notifications::velmoraOpenRecording, this, [this](const Notification& n) {
        RecordingMoment moment;
        if (n.object.metaType() == QMetaType::fromType<RecordingMoment>()) {
            moment = n.object.value<RecordingMoment>();
        } else if (n.object.metaType() == QMetaType::fromType<QUuid>()) {
            moment.recordingId = n.object.value<QUuid>();
        } else {
            return;
        }
        closeInspectorAndSelection();
        openingRecordingId_ = moment.recordingId;
        openingRecordingAt_ = moment.seconds;
        setSection(AppSection::meetings);
        emit sectionChanged();
    });
    center.observe(notifications::velmoraOpenProject, this, [this](const Notification& n) {
        if (n.object.metaType() != QMetaType::fromType<QUuid>()) return;
        const QUuid id = n.object.value<QUuid>();
        closeInspectorAndSelection();
        for (const Project& project : std::as_const(projects_)) {
            if (project.id != id) continue;
            setSection(project.isInbox ? AppSection::inbox : AppSection::project(id));
            return;
        }
        setSection(AppSection::project(id));
    });
    center.observe(notifications::velmoraToggleWorkTeam, this, [this](const Notification&) {
        if (teamChat_->isOpen()) toggleShellMode();
    });
    center.observe(notifications::velmoraStartTour, this, [this](const Notification&) { startTour(); });
    center.observe(notifications::velmoraStartSectionTour, this, [this](const Notification& n) { startSectionTour(n.object); });
    center.observe(notifications::velmoraFocusEnded, this, [this](const Notification& n) {
        if (n.object.metaType() != QMetaType::fromType<QDateTime>()) return;
        teamChat_->offerCatchUp(n.object.toDateTime());
    });
    center.observe(notifications::velmoraMessageSomeone, this, [this](const Notification&) {
        if (!teamChat_->reachesAnywhere()) return;
        messageSomeonePending() = false;
        setMessagingSomeone(true);
    });
    center.observe(notifications::velmoraOpenTeamRoom, this, [this](const Notification& n) {
        if (n.object.metaType() != QMetaType::fromType<QUuid>()) return;
        openTeamRoom(n.object.value<QUuid>());
    });
    connect(&SearchCarry::shared(), &SearchCarry::landingsChanged, this, [this] { setSearching(false); });
}

}  // namespace velmora
