#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "foundation/json_coding.h"
#include "foundation/notification_center.h"
#include "foundation/user_defaults.h"
#include "shell/hand_offs.h"
#include "shell/main_window_model.h"
#include "sync/connection_health_store.h"
#include "sync/notification_store.h"
#include "sync/today_store.h"
#include "sync/upcoming_calls_store.h"
#include "shell/neighbours/team_chat_services.h"
#include "support/async_runner.h"
#include "ui/url_opener.h"
#include "support/qt_printers.h"
#include "window_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using test::uuidN;

struct MainWindowModelTest : ::testing::Test {
    test::WindowFixture f;
    std::unique_ptr<MainWindowModel> model;

    void SetUp() override {
        pendingTaskToOpen().reset();
        pendingSearchHandoff().reset();
        model = std::make_unique<MainWindowModel>(f.context());
    }
    void TearDown() override {
        model.reset();
        pendingTaskToOpen().reset();
        pendingSearchHandoff().reset();
    }
    static void post(const QString& name, const QVariant& object = {}) { NotificationCenter::defaultCenter().post(name, object); }
    QString stored() const { return f.shell.defaults.string(MainWindowModel::lastSectionKey).value_or(QString()); }
    QString storedDay() const { return f.shell.defaults.string(MainWindowModel::lastSectionDayKey).value_or(QString()); }
};

TEST_F(MainWindowModelTest, ANewWindowStartsInTheCalendarInWorkMode) {
    EXPECT_EQ(model->section(), AppSection::calendar);
    EXPECT_EQ(model->shellMode(), ShellMode::work);
    EXPECT_FALSE(model->showsReports());
}

TEST_F(MainWindowModelTest, TheSectionIsRememberedByTitleForTheDay) {
    model->setSection(AppSection::meetings);
    EXPECT_EQ(stored(), u"Meetings"_s);
    EXPECT_EQ(storedDay(), u"2025-03-04"_s);
    // A project page is never stored.
    model->setSection(AppSection::project(uuidN(7)));
    EXPECT_EQ(stored(), u"Meetings"_s);

    struct Case {
        const char* name;
        QString title;
        std::chrono::hours later;
        AppSection expected;
    };
    const QList<Case> cases{
        {"same day", u"Meetings"_s, std::chrono::hours(5), AppSection::meetings},
        {"next day", u"Meetings"_s, std::chrono::hours(24), AppSection::calendar},
        {"unknown title", u"Timeline"_s, std::chrono::hours(0), AppSection::calendar},
        {"a project's title", u"Project"_s, std::chrono::hours(0), AppSection::calendar},
        {"the workspace settings", u"Workspace"_s, std::chrono::hours(1), AppSection::workspaceSettings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WindowFixture fresh;
        fresh.shell.defaults.setValue(MainWindowModel::lastSectionKey, c.title);
        fresh.shell.defaults.setValue(MainWindowModel::lastSectionDayKey, u"2025-03-04"_s);
        fresh.clock.advance(c.later);
        MainWindowModel window(fresh.context());
        window.appeared();
        EXPECT_EQ(window.section(), c.expected);
        window.disappeared();
    }
}

TEST_F(MainWindowModelTest, NotificationsActOnlyOnTheirObjects) {
    model->setShellMode(ShellMode::team);
    post(notifications::velmoraGoToSection, u"Settings"_s);
    EXPECT_EQ(model->section(), AppSection::calendar);
    EXPECT_EQ(model->shellMode(), ShellMode::team);
    post(notifications::velmoraGoToSection, QVariant::fromValue(AppSection::calendar));
    EXPECT_EQ(model->shellMode(), ShellMode::work);  // even for the section already shown
    post(notifications::velmoraGoToSection, QVariant::fromValue(AppSection::knowledge));
    EXPECT_EQ(model->section(), AppSection::knowledge);

    model->setShellMode(ShellMode::team);
    post(notifications::velmoraOpenCalendar);
    EXPECT_EQ(model->section(), AppSection::calendar);
    EXPECT_EQ(model->shellMode(), ShellMode::team);

    post(notifications::velmoraOpenRecording, u"not a recording"_s);
    EXPECT_EQ(model->section(), AppSection::calendar);
    post(notifications::velmoraOpenRecording, QVariant::fromValue(RecordingMoment{uuidN(3), 42.5}));
    EXPECT_EQ(model->section(), AppSection::meetings);
    EXPECT_EQ(model->openingRecordingId(), uuidN(3));
    EXPECT_EQ(model->openingRecordingAt(), 42.5);
    post(notifications::velmoraOpenRecording, QVariant::fromValue(uuidN(4)));
    EXPECT_EQ(model->openingRecordingId(), uuidN(4));
    EXPECT_EQ(model->openingRecordingAt(), std::nullopt);
    EXPECT_EQ(model->shellMode(), ShellMode::team);

    post(notifications::velmoraOpenProject, uuidN(9).toString());
    EXPECT_EQ(model->section(), AppSection::meetings);
    post(notifications::velmoraOpenProject, QVariant::fromValue(uuidN(9)));
    EXPECT_EQ(model->section(), AppSection::project(uuidN(9)));  // not loaded: its page all the same

    post(notifications::velmoraStartSectionTour, u"tour"_s);
    EXPECT_FALSE(model->isTouring());
    post(notifications::velmoraStartSectionTour, QVariant::fromValue(SectionTour{u"calendar"_s, u"Calendar"_s, u"Calendar"_s}));
    EXPECT_TRUE(model->isTouring());
    ASSERT_TRUE(model->sectionTour());
    post(notifications::velmoraStartSectionTour, QVariant::fromValue(SectionTour{u"inbox"_s, u"Inbox"_s, u"Inbox"_s}));
    EXPECT_EQ(model->sectionTour()->id, u"calendar"_s);  // a running tour stays
    post(notifications::velmoraStartTour);
    EXPECT_FALSE(model->sectionTour());
    EXPECT_EQ(model->tourStartsAt(), 0);

    post(notifications::velmoraToggleSearch);
    EXPECT_TRUE(model->isSearching());
    SearchCarry::shared().land();
    EXPECT_FALSE(model->isSearching());
}

TEST_F(MainWindowModelTest, TheInboxProjectOpensTheInbox) {
    f.setWorkspaces({test::workspaceN(1)});
    // Projects come from the workspace load; the recording transport answers them.
    const QString ws = test::workspaceN(1).id.toString(QUuid::WithoutBraces);
    f.shell.transport->enqueue(200, QStringLiteral(R"([{"id":"%1","workspace_id":"%2","name":"Inbox","is_inbox":true},
        {"id":"%3","workspace_id":"%2","name":"Plain"}])")
                                         .arg(uuidN(21).toString(QUuid::WithoutBraces), ws, uuidN(22).toString(QUuid::WithoutBraces))
                                         .toUtf8());
    test::finish(model->loadWorkspace());
    ASSERT_EQ(model->projects().size(), 2);
    post(notifications::velmoraOpenProject, QVariant::fromValue(uuidN(21)));
    EXPECT_EQ(model->section(), AppSection::inbox);
    post(notifications::velmoraOpenProject, QVariant::fromValue(uuidN(22)));
    EXPECT_EQ(model->section(), AppSection::project(uuidN(22)));
    EXPECT_EQ(model->selectedProject()->id, uuidN(22));
    EXPECT_TRUE(model->detailVM());
    EXPECT_TRUE(model->searchVM());
}

TEST_F(MainWindowModelTest, APendingTaskOpensOnceWhicheverComesFirst) {
    // Before any window: pending, and the notification finds nobody.
    model.reset();
    openTaskInMainWindow(uuidN(5));
    EXPECT_EQ(pendingTaskToOpen(), uuidN(5));
    model = std::make_unique<MainWindowModel>(f.context());
    model->appeared();
    EXPECT_EQ(f.shell.fetchedTasks(), QList<QUuid>{uuidN(5)});
    EXPECT_EQ(pendingTaskToOpen(), std::nullopt);
    model->disappeared();
    model->appeared();
    EXPECT_EQ(f.shell.fetchedTasks().size(), 1);

    // With a window on screen the notification takes it and clears the pending value.
    openTaskInMainWindow(uuidN(6));
    EXPECT_EQ(f.shell.fetchedTasks(), (QList<QUuid>{uuidN(5), uuidN(6)}));
    EXPECT_EQ(pendingTaskToOpen(), std::nullopt);
    post(notifications::velmoraOpenTask, u"6"_s);
    EXPECT_EQ(f.shell.fetchedTasks().size(), 2);

    // A pending search pick opens after the task, and once.
    model->disappeared();
    pendingTaskToOpen() = uuidN(8);
    pendingSearchHandoff() = SearchHandoff{SearchResult{.kind = SearchResult::Kind::call, .id = uuidN(30)}, u"standup"_s};
    model->appeared();
    EXPECT_EQ(f.shell.fetchedTasks().last(), uuidN(8));
    EXPECT_EQ(model->section(), AppSection::meetings);
    EXPECT_EQ(model->openingRecordingId(), uuidN(30));
    EXPECT_EQ(model->searchQuery(), u"standup"_s);
    EXPECT_EQ(pendingSearchHandoff(), std::nullopt);
}

TEST_F(MainWindowModelTest, SearchPicksSetThePanelByKind) {
    model->setSearching(true);
    openSearchHitInMainWindow(SearchHandoff{SearchResult{.kind = SearchResult::Kind::task, .id = uuidN(40)}, u"q"_s});
    EXPECT_FALSE(model->isSearching());
    EXPECT_TRUE(model->searchPanelActive());
    EXPECT_FALSE(model->searchPanelFolded());
    EXPECT_EQ(f.shell.fetchedTasks().last(), uuidN(40));

    // A file keeps the panel; an address other than a web page or e-mail is not opened.
    QList<QUrl> opened;
    setUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    SearchResult file{.kind = SearchResult::Kind::file};
    file.file = FileHit{};
    file.file->fileUrl = u"file:///etc/passwd"_s;
    model->openHandoff({file, std::nullopt});
    file.file->fileUrl = u"https://files.example.com/a.pdf"_s;
    model->openHandoff({file, std::nullopt});
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://files.example.com/a.pdf"_s)});
    EXPECT_TRUE(model->searchPanelActive());
    EXPECT_EQ(model->searchQuery(), QString());  // no query and no search model
    setUrlOpener({});

    model->openHandoff({SearchResult{.kind = SearchResult::Kind::person}, u"ann"_s});
    EXPECT_FALSE(model->searchPanelActive());
    EXPECT_EQ(model->section(), AppSection::calendar);

    model->openHandoff({SearchResult{.kind = SearchResult::Kind::project, .id = uuidN(41)}, std::nullopt});
    EXPECT_EQ(model->section(), AppSection::project(uuidN(41)));
}

TEST_F(MainWindowModelTest, TeamRoomsOpenOnlyWhereTeamChatIsOpen) {
    const Workspace here = test::workspaceN(1);
    const Workspace there = test::workspaceN(2);
    f.setWorkspaces({here, there});
    TeamChatStore& chat = model->teamChat();

    // Closed team chat: nothing, not even a mode change.
    model->openTeamRoom(uuidN(50));
    EXPECT_EQ(model->shellMode(), ShellMode::work);
    EXPECT_TRUE(chat.selected.isEmpty());

    chat.setOpen(true);
    chat.channels = {{uuidN(50), here.id}};
    chat.elsewhere = {{uuidN(60), there.id}, {uuidN(61), uuidN(9999)}};
    model->openTeamRoom(uuidN(50));
    EXPECT_EQ(model->shellMode(), ShellMode::team);
    EXPECT_TRUE(model->showsTeamShell());
    EXPECT_EQ(chat.selected, QList<QUuid>{uuidN(50)});

    // A room of an unknown workspace opens as one of this workspace.
    model->openTeamRoom(uuidN(61));
    EXPECT_EQ(chat.selected.last(), uuidN(61));

    // A room of another workspace switches first and waits.
    model->openTeamRoom(uuidN(60));
    EXPECT_EQ(f.environment->workspace().current()->id, there.id);
    EXPECT_EQ(chat.pendingRoom, uuidN(60));
    chat.channels = {{uuidN(70), there.id}};
    test::finish(model->openPendingRoom());
    EXPECT_EQ(chat.pendingRoom, std::nullopt);  // used up: the room is not among this workspace's
    EXPECT_EQ(chat.selected.last(), uuidN(61));
    chat.pendingRoom = uuidN(70);
    test::finish(model->openPendingRoom());
    EXPECT_EQ(chat.selected.last(), uuidN(70));

    // A closed chat never shows the team shell, whatever the mode.
    chat.setOpen(false);
    EXPECT_EQ(model->shellMode(), ShellMode::team);
    EXPECT_FALSE(model->showsTeamShell());
    chat.pendingRoom = uuidN(70);
    test::finish(model->openPendingRoom());
    EXPECT_EQ(chat.pendingRoom, std::nullopt);
}

TEST_F(MainWindowModelTest, TheBindingFallsBackToWorkWhenChatIsNotOpen) {
    f.session.user = uuidN(1);
    f.setWorkspaces({test::workspaceN(1), test::workspaceN(2)});
    model->setShellMode(ShellMode::team);
    test::finish(model->teamChatBinding());
    EXPECT_EQ(model->shellMode(), ShellMode::work);
    EXPECT_EQ(model->teamChat().identity(), (TeamChatIdentity{uuidN(1), test::workspaceN(1).id}));
    EXPECT_EQ(model->teamChat().workspaceName(test::workspaceN(2).id), u"Workspace 2"_s);
    EXPECT_EQ(model->teamChat().workspaceName(uuidN(77)), std::nullopt);
    EXPECT_EQ(model->teamChat().workspaceIds().size(), 2);
    f.session.focusing = true;
    EXPECT_TRUE(model->teamChat().inFocus());
}

TEST_F(MainWindowModelTest, MessageSomeoneWaitsUntilChatReachesAnywhere) {
    messageSomeonePending() = true;
    post(notifications::velmoraMessageSomeone);
    EXPECT_FALSE(model->messagingSomeone());
    EXPECT_TRUE(messageSomeonePending());
    model->teamChat().setReachesAnywhere(true);
    EXPECT_TRUE(model->messagingSomeone());
    EXPECT_TRUE(model->showsMessageSomeone());
    EXPECT_FALSE(messageSomeonePending());
    EXPECT_TRUE(MessageSomeoneKeys::shared().enabled);
    model->teamChat().setReachesAnywhere(false);
    EXPECT_FALSE(model->showsMessageSomeone());
    EXPECT_TRUE(model->messagingSomeone());
}

TEST_F(MainWindowModelTest, ClosingTheInspectorEndsTheResultsBeside) {
    TaskItem task;
    task.id = uuidN(80);
    model->openHandoff({SearchResult{.kind = SearchResult::Kind::task, .id = task.id}, std::nullopt});
    f.inspector.open(task, nullptr, TaskDetailPresentation::dialog());
    EXPECT_TRUE(model->searchPanelActive());
    EXPECT_TRUE(model->showsTaskSheet());
    f.inspector.open(task, nullptr, TaskDetailPresentation::anchored(uuidN(81)));
    EXPECT_FALSE(model->showsTaskSheet());
    f.inspector.close();
    EXPECT_FALSE(model->searchPanelActive());
    f.inspector.open(task, nullptr, TaskDetailPresentation::dialog());
    EXPECT_FALSE(model->searchPanelActive());
}

TEST_F(MainWindowModelTest, AWorkspaceLoadRebuildsItsModelsEvenWhenProjectsFail) {
    f.shell.transport->setFallback(HttpResponse{500, {{"Content-Type", "application/json"}}, R"({"message":"down"})"});
    f.setWorkspaces({test::workspaceN(1), test::workspaceN(2)});
    model->openHandoff({SearchResult{.kind = SearchResult::Kind::call, .id = uuidN(30)}, u"standup"_s});
    model->appeared();
    test::drain();
    EXPECT_TRUE(model->projects().isEmpty());
    QPointer<TaskDetailViewModel> detail = model->detailVM();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->openedWorkspaceId, test::workspaceN(1).id);

    f.environment->workspace().setCurrent(test::workspaceN(2));
    test::drain();
    ASSERT_TRUE(model->detailVM());
    EXPECT_NE(model->detailVM(), detail.data());
    EXPECT_EQ(model->detailVM()->openedWorkspaceId, test::workspaceN(2).id);
    ASSERT_TRUE(model->searchVM());
    EXPECT_EQ(model->searchVM()->workspaceId, test::workspaceN(2).id);
    EXPECT_EQ(model->searchVM()->query(), u"standup"_s);
    EXPECT_EQ(model->myRole(), std::nullopt);  // members could not be read
}

TEST_F(MainWindowModelTest, RemoteChangesReachTheStoreOfTheirTable) {
    using Table = RealtimeService::Table;
    TodayStore& today = f.environment->today();
    UpcomingCallsStore& calls = f.environment->upcomingCalls();
    const QDateTime earlier = f.clock.now();
    struct Case {
        Table table;
        bool todayForgets;
        bool callsForget;
        bool healthReads;
    };
    const QList<Case> cases{
        {Table::tasks, false, false, false},          {Table::projects, false, false, false},
        {Table::calendarBlocks, true, false, false},  {Table::calendarEvents, false, true, false},
        {Table::notifications, false, false, false},  {Table::connectionHealth, false, false, true},
        {Table::aiRuns, false, false, false},         {Table::taskDependencies, false, false, false},
    };
    f.session.user = uuidN(1);
    f.environment->connectionHealth().setUser(uuidN(1));
    for (const Case& c : cases) {
        today.setLastRefresh(earlier);
        calls.setLastRefresh(earlier);
        f.shell.transport->clear();
        model->routeRemoteChange({.table = c.table, .recordId = uuidN(2)});
        test::drain();
        EXPECT_EQ(!today.lastRefresh().has_value(), c.todayForgets) << int(c.table);
        EXPECT_EQ(!calls.lastRefresh().has_value(), c.callsForget) << int(c.table);
        bool healthRead = false;
        for (const HttpRequest& request : f.shell.transport->requests())
            healthRead = healthRead || request.url.path().endsWith(u"/connection_health"_s);
        EXPECT_EQ(healthRead, c.healthReads) << int(c.table);
    }

    // A task change reaches the open list as well as the today store.
    f.setWorkspaces({test::workspaceN(1)});
    model->appeared();
    model->setSection(AppSection::project(uuidN(90)));
    test::drain();
    ASSERT_TRUE(model->tasksVM());
    TaskItem listed;
    listed.id = uuidN(3);
    listed.projectId = uuidN(90);
    model->tasksVM()->setTasks({listed});
    const RealtimeService::Change change{.table = Table::tasks, .kind = RealtimeService::Change::Kind::delete_, .recordId = uuidN(3)};
    model->routeRemoteChange(change);
    EXPECT_TRUE(model->tasksVM()->tasks().isEmpty());
}

TEST_F(MainWindowModelTest, TheUserStoresTakeTheUserThenLoadInOrderThenAskPermission) {
    f.session.user = uuidN(1);
    test::finish(model->startUserStores());
    EXPECT_EQ(f.environment->notifications().userId(), uuidN(1));
    EXPECT_EQ(f.environment->connectionHealth().userId(), uuidN(1));
    int health = -1, notifications = -1;
    const QList<HttpRequest>& requests = f.shell.transport->requests();
    for (int i = 0; i < requests.size(); ++i) {
        if (health < 0 && requests[i].url.path().endsWith(u"/connection_health"_s)) health = i;
        if (notifications < 0 && requests[i].url.path().endsWith(u"/notifications"_s)) notifications = i;
    }
    ASSERT_GE(health, 0);
    ASSERT_GE(notifications, 0);
    EXPECT_LT(health, notifications);
    EXPECT_TRUE(f.environment->notifications().systemNotificationsAllowed().has_value());

    // Signed out: both stores are emptied and nothing is read, the permission is still asked.
    f.shell.transport->clear();
    f.session.user.reset();
    test::finish(model->startUserStores());
    EXPECT_EQ(f.environment->notifications().userId(), std::nullopt);
    EXPECT_EQ(f.environment->connectionHealth().userId(), std::nullopt);
    EXPECT_TRUE(f.shell.transport->requests().isEmpty());
}

TEST_F(MainWindowModelTest, TheProjectListFollowsTheSectionAndItsSelection) {
    f.setWorkspaces({test::workspaceN(1)});
    model->appeared();
    model->setSection(AppSection::project(uuidN(90)));
    test::drain();
    QPointer<TaskListViewModel> first = model->tasksVM();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->projectId(), uuidN(90));
    const auto taskReads = [&] {
        int reads = 0;
        for (const HttpRequest& request : f.shell.transport->requests())
            reads += request.url.path().endsWith(u"/rest/v1/tasks"_s) && request.method == "GET";
        return reads;
    };
    EXPECT_TRUE(test::runUntil([&] { return taskReads() == 1; })) << "the list loads at once";

    TaskItem one;
    one.id = uuidN(91);
    first->setTasks({one});
    first->setSelection({one.id});
    EXPECT_EQ(f.inspector.task()->id, one.id);
    EXPECT_EQ(f.inspector.backingVM(), first.data());
    first->setSelection({one.id, uuidN(92)});
    EXPECT_FALSE(f.inspector.isOpen());

    model->setSection(AppSection::project(uuidN(93)));
    test::drain();
    EXPECT_NE(model->tasksVM(), first.data());
    model->setSection(AppSection::calendar);
    test::drain();
    EXPECT_EQ(model->tasksVM(), nullptr);
    model->disappeared();
}

TEST_F(MainWindowModelTest, AResyncForgetsTheLastRefreshesWhileOnScreen) {
    const QDateTime at = f.clock.now();
    f.environment->today().setLastRefresh(at);
    f.environment->upcomingCalls().setLastRefresh(at);
    f.environment->realtime().resync();  // before the window: nothing
    model->appeared();
    EXPECT_EQ(f.environment->today().lastRefresh(), at);
    f.environment->realtime().resync();
    EXPECT_EQ(f.environment->today().lastRefresh(), std::nullopt);
    EXPECT_EQ(f.environment->upcomingCalls().lastRefresh(), std::nullopt);
    model->disappeared();
    f.environment->today().setLastRefresh(at);
    f.environment->realtime().resync();  // off screen: nothing
    EXPECT_EQ(f.environment->today().lastRefresh(), at);
}

TEST_F(MainWindowModelTest, ABellEntryOpensItsTaskAsTheDialogsFirstStep) {
    const QJsonObject row{{u"id"_s, uuidN(5).toString(QUuid::WithoutBraces)},
                          {u"project_id"_s, uuidN(6).toString(QUuid::WithoutBraces)},
                          {u"title"_s, u"From the bell"_s}};
    f.shell.transport->enqueue(200, QJsonDocument(row).toJson(QJsonDocument::Compact));
    f.shell.transport->enqueue(200, "[]");
    model->openTaskFromBell(uuidN(5));
    test::drain();
    EXPECT_EQ(f.shell.fetchedTasks(), QList<QUuid>{uuidN(5)});
    ASSERT_TRUE(f.inspector.task());
    EXPECT_EQ(f.inspector.task()->title, u"From the bell"_s);
    EXPECT_TRUE(f.inspector.trail().isEmpty());
    EXPECT_TRUE(model->showsTaskSheet());

    // One that can no longer be fetched opens nothing.
    f.inspector.close();
    f.shell.transport->enqueue(406, R"({"code":"PGRST116","message":"no rows"})");
    model->openTaskFromBell(uuidN(8));
    test::drain();
    EXPECT_FALSE(f.inspector.isOpen());
}

TEST_F(MainWindowModelTest, TheFootersProfileAndSettingsAlwaysOpenInWorkMode) {
    model->teamChat().setOpen(true);
    model->setShellMode(ShellMode::team);
    ASSERT_TRUE(model->showsTeamShell());
    model->openProfile();
    EXPECT_EQ(model->shellMode(), ShellMode::work);
    EXPECT_EQ(model->section(), AppSection::profile);
    model->setShellMode(ShellMode::team);
    model->openSettings();
    EXPECT_EQ(model->shellMode(), ShellMode::work);
    EXPECT_EQ(model->section(), AppSection::settings);
}

TEST_F(MainWindowModelTest, TheTourActsMakeAndFinishOneDemoTaskInTheWindowsInbox) {
    f.session.signIn(uuidN(1));
    Project inbox;
    inbox.id = uuidN(2);
    inbox.name = u"Inbox"_s;
    inbox.isInbox = true;
    f.shell.transport->enqueue(200, "[" + encodeJsonBytes(inbox) + "]");
    f.setWorkspaces({test::workspaceN(1)});
    TaskItem made;
    made.id = uuidN(50);
    made.projectId = inbox.id;
    made.title = u"Prepare the weekly report"_s;
    f.shell.transport->enqueue(201, encodeJsonBytes(made));
    model->tours().enterTourBeat(TourBeat::appTour().at(3));
    test::drain();
    EXPECT_EQ(model->section(), AppSection::calendar);
    EXPECT_EQ(model->demoTask().taskId(), uuidN(50));
    model->tours().enterTourBeat(TourBeat::appTour().at(3));
    test::drain();
    int inserts = 0;
    for (const HttpRequest& request : f.shell.transport->requests())
        inserts += request.method == "POST" && request.url.path().endsWith(u"/tasks"_s);
    EXPECT_EQ(inserts, 1);
}

}  // namespace
}  // namespace velmora
