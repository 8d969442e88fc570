#include <QAction>
#include <QMenuBar>

#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

#include "app/capture_coordinator.h"
#include "app/menu_commands.h"
#include "sync/reminder_permission.h"
#include "sync/system_notifications.h"
#include "sync/realtime_service.h"
#include "sync/today_store.h"
#include "sync/workspace_store.h"
#include "app/neighbours/focus_services.h"
#include "app/neighbours/shell_services.h"
#include "app/root_view.h"
#include "app/velmora_app.h"
#include "app/window_session_wiring.h"
#include "platform/theme_service.h"
#include "foundation/notification_center.h"
#include "platform/hot_key_backend.h"
#include "app/shell_test_support.h"
#include "support/async_runner.h"

namespace velmora {
namespace {

using test::ShellFixture;

QUuid uuid(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }
QDateTime at(int hour, int minute = 0) { return QDateTime(QDate(2025, 3, 10), QTime(hour, minute), Qt::UTC); }

TEST(AppEnvironmentTest, LaunchDefaultsAnswerUntilTheUserStoresAValue) {
    ShellFixture f;
    auto environment = f.makeEnvironment();
    const std::vector<std::pair<QString, QVariant>> registered{
        {QStringLiteral("callFlyby.enabled"), true},
        {QStringLiteral("callFlyby.leadSeconds"), 60.0},
        {QStringLiteral("callFlyby.skin"), QStringLiteral("paper")},
        {QStringLiteral("callFlyby.size"), QStringLiteral("huge")},
        {QStringLiteral("menuBar.showTitle"), true},
        {QStringLiteral("systemNotifications.enabled"), true},
        {QStringLiteral("chat.messageSounds"), true},
        {QStringLiteral("coach.roundUp.enabled"), true},
        {QStringLiteral("coach.roundUp.rhythm"), QStringLiteral("hourly")},
        {QStringLiteral("coach.roundUp.badge"), true},
        {QStringLiteral("coach.roundUp.news"), true},
        {QStringLiteral("coach.roundUp.banners"), QStringLiteral("none")},
        {QStringLiteral("activity.enabled"), false},
    };
    for (const auto& [key, value] : registered) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(f.defaults.value(key), value);
        EXPECT_EQ(f.defaults.value(key).typeId(), value.typeId());
    }
    f.defaults.setValue(QStringLiteral("callFlyby.skin"), QStringLiteral("ink"));
    AppEnvironment::registerLaunchDefaults(f.defaults);
    EXPECT_EQ(f.defaults.value(QStringLiteral("callFlyby.skin")), QStringLiteral("ink"));
}

TEST(AppEnvironmentTest, BuildsMembersLinkedAndPublishesItsRepositories) {
    ShellFixture f;
    auto environment = f.makeEnvironment();
    EXPECT_EQ(Repositories::current().task, environment->repositories().task);
    EXPECT_TRUE(environment->focus().runsOver());
    EXPECT_EQ(environment->today().focus(), &environment->focus());
    EXPECT_EQ(environment->today().calls(), &environment->upcomingCalls());
    EXPECT_EQ(environment->today().activity(), &environment->activity());
    EXPECT_EQ(environment->session().phase(), SessionStore::Phase::loading());

    auto second = f.makeEnvironment();
    EXPECT_EQ(Repositories::current().task, second->repositories().task);
    EXPECT_NE(Repositories::current().task, environment->repositories().task);
}

TEST(AppEnvironmentTest, ActivityFollowsTheBlockOnNow) {
    ShellFixture f;
    auto environment = f.makeEnvironment();
    TodayStore& today = environment->today();
    WidgetSnapshot snapshot;
    auto block = [](int id, std::optional<int> task, int from, int to) {
        WidgetSnapshot::Block b;
        b.id = uuid(id);
        b.taskId = task ? uuid(*task) : QUuid();
        b.start = at(from);
        b.end = at(to);
        return b;
    };
    snapshot.blocks = {block(11, 1, 9, 10), block(12, 2, 10, 11), block(13, std::nullopt, 12, 13)};
    today.setSnapshot(snapshot);
    today.setProjectByTask({{uuid(1), uuid(100)}});

    struct Case {
        const char* name;
        QDateTime now;
        std::optional<QUuid> task;
        std::optional<QUuid> project;
    };
    const std::vector<Case> cases{
        {"inside the first block", at(9, 30), uuid(1), uuid(100)},
        {"end of one block is the start of the next", at(10), uuid(2), std::nullopt},
        {"between blocks", at(11, 30), std::nullopt, std::nullopt},
        {"a block without a task", at(12, 30), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        today.setNow(c.now);
        EXPECT_EQ(environment->activity().currentTaskId(), c.task);
        EXPECT_EQ(environment->activity().currentProjectId(), c.project);
    }
}

TEST(WindowSessionWiringTest, SessionAndSearchKeys) {
    struct Case {
        std::optional<QUuid> workspace;
        std::optional<QUuid> user;
        QString key;
    };
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, QStringLiteral("-|-")},
        {std::nullopt, uuid(7), QStringLiteral("-|00000000-0000-4000-8000-000000000007")},
        {QUuid(QStringLiteral("{abcdefab-0000-4000-8000-00000000000a}")), std::nullopt,
         QStringLiteral("ABCDEFAB-0000-4000-8000-00000000000A|-")},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowSessionWiring::sessionKey(c.workspace, c.user), c.key);

    Workspace a;
    a.id = uuid(1);
    Workspace b;
    b.id = uuid(2);
    EXPECT_EQ(WindowSessionWiring::searchKey(QStringLiteral("-|-"), {}), QStringLiteral("-|-|"));
    EXPECT_EQ(WindowSessionWiring::searchKey(QStringLiteral("-|-"), {a, b}),
              QStringLiteral("-|-|00000000-0000-4000-8000-000000000001,00000000-0000-4000-8000-000000000002"));
}

TEST(WindowSessionWiringTest, StoredSoundKinds) {
    const std::vector<std::pair<std::optional<QString>, FocusSoundKind>> cases{
        {QStringLiteral("deep-focus"), FocusSoundKind::deepFocus}, {QStringLiteral("rainfall"), FocusSoundKind::rainfall},
        {QStringLiteral("brown-noise"), FocusSoundKind::brownNoise}, {QStringLiteral("Rainfall"), FocusSoundKind::flow},
        {std::nullopt, FocusSoundKind::flow},
    };
    for (const auto& [stored, kind] : cases) EXPECT_EQ(WindowSessionWiring::soundKind(stored), kind);
}

struct WiredShell {
    ShellFixture f;
    std::unique_ptr<AppEnvironment> environment = f.makeEnvironment();
    UnavailableHotKeyBackend backend{QStringLiteral("test")};
    CaptureCoordinator capture{&backend, nullptr, &f.defaults};
    TaskInspector inspector;
    SearchPanelCoordinator search;
    UpdateController updates{f.defaults};
    FocusOverlayController overlay;
    CallFlybyCoordinator flyby{new CallFlybyController, new CallPerchController(f.defaults)};
    WindowSessionWiring wiring{{*environment, capture, inspector, search, updates, overlay, flyby, f.defaults}};
};

Workspace workspace(int n, const QString& name) {
    Workspace w;
    w.id = uuid(n);
    w.name = name;
    return w;
}

TEST(WindowSessionWiringTest, WorkspaceChangesRepointTheServices) {
    WiredShell s;
    s.wiring.attach();
    EXPECT_EQ(s.wiring.currentSessionKey(), QStringLiteral("-|-"));
    EXPECT_FALSE(s.capture.isReady());
    EXPECT_EQ(s.overlay.session, &s.environment->focus());

    WorkspaceStore& store = s.environment->workspace();
    store.setWorkspaces({workspace(1, QStringLiteral("One")), workspace(2, QStringLiteral("Two"))});
    store.setCurrent(store.workspaces().first());
    EXPECT_EQ(s.environment->today().workspaceId(), uuid(1));
    EXPECT_EQ(s.environment->today().workspaceName(), QStringLiteral("One"));
    EXPECT_EQ(s.environment->focus().workspaceId(), uuid(1));
    EXPECT_EQ(s.environment->today().allWorkspaces().size(), 2);
    EXPECT_EQ(s.flyby.store(), &s.environment->upcomingCalls());

    // The Focus filter: a workspace the user has switches to it; anything else changes nothing.
    const std::vector<std::pair<QString, QUuid>> filters{
        {QStringLiteral("not a uuid"), uuid(1)},
        {uuid(9).toString(QUuid::WithoutBraces), uuid(1)},
        {uuid(2).toString(QUuid::WithoutBraces), uuid(2)},
    };
    for (const auto& [stored, expected] : filters) {
        SCOPED_TRACE(stored.toStdString());
        s.f.defaults.setValue(QStringLiteral("focusFilter.workspaceId"), stored);
        IntentRequests::shared().bumpFocusFilterGeneration();
        EXPECT_EQ(store.current()->id, expected);
    }
    EXPECT_EQ(s.environment->today().workspaceId(), uuid(2));
    s.wiring.detach();
}

TEST(WindowSessionWiringTest, FocusStatesDriveSoundAndDucking) {
    WiredShell s;
    UserDefaults::setStandard(&s.f.defaults);
    s.wiring.attach();
    int chimes = 0;
    s.wiring.playOvertimeChime = [&chimes] { ++chimes; };
    FocusSoundPlayer& player = FocusSoundPlayer::shared();
    FocusSession& focus = s.environment->focus();
    UserDefaults& defaults = player.defaults();
    defaults.setValue(QStringLiteral("focus.sound.enabled"), false);
    defaults.remove(QStringLiteral("focus.sound"));

    focus.setState(FocusSession::State::running);
    EXPECT_FALSE(player.playing());
    defaults.setValue(QStringLiteral("focus.sound.enabled"), true);
    EXPECT_EQ(player.playing(), FocusSoundKind::flow);
    defaults.setValue(QStringLiteral("focus.sound"), QStringLiteral("rainfall"));
    EXPECT_EQ(player.playing(), FocusSoundKind::rainfall);

    focus.setState(FocusSession::State::overtime);
    EXPECT_EQ(chimes, 1);
    EXPECT_TRUE(player.isDucked());
    focus.setState(FocusSession::State::running);
    EXPECT_FALSE(player.isDucked());
    focus.setState(FocusSession::State::paused);
    focus.setState(FocusSession::State::overtime);
    EXPECT_EQ(chimes, 1);  // from paused: no chime
    focus.setState(FocusSession::State::idle);
    EXPECT_FALSE(player.playing());
    s.wiring.detach();
    UserDefaults::setStandard(nullptr);
}

TEST(WindowSessionWiringTest, ShortcutsFocusRequestsNeedNoVisibleWindow) {
    IntentRequests& intents = IntentRequests::shared();
    intents.pendingFocusTaskId.reset();
    {
        WiredShell s;
        s.wiring.attach();
        s.wiring.detach();  // the window is hidden; the app stays in the tray
        s.f.transport->clear();
        intents.requestFocus(uuid(7));
        EXPECT_FALSE(intents.pendingFocusTaskId) << "the handler took the request";
        ASSERT_TRUE(test::runUntil([&] { return !s.f.transport->requests().isEmpty(); }));
        const HttpRequest& fetch = s.f.transport->requests().first();
        EXPECT_EQ(fetch.url.path(), QStringLiteral("/rest/v1/tasks"));
        EXPECT_TRUE(fetch.url.query().contains(uuid(7).toString(QUuid::WithoutBraces).toUpper()));
    }
    // Without the wiring a request waits for the next one.
    intents.requestFocus(uuid(8));
    EXPECT_EQ(intents.pendingFocusTaskId, uuid(8));
    intents.pendingFocusTaskId.reset();
}

TEST(WindowSessionWiringTest, RemindersRescheduleOnceTheAuthorisationIsKnown) {
    WiredShell s;
    ReminderPermission::shared().reschedule = nullptr;
    s.wiring.attach();
    test::drain();
    EXPECT_TRUE(ReminderPermission::shared().reschedule);
    s.wiring.detach();
}

TEST(WindowSessionWiringTest, SearchItemsOpenOnlyWhenTheirIdentifierIsALink) {
    WiredShell s;
    const QString key = WindowSessionWiring::searchItemIdentifierKey;
    s.wiring.continueSearchItem({{key, 42}});
    s.wiring.continueSearchItem({{key, QStringLiteral("not a link")}});
    s.wiring.continueSearchItem({});
    EXPECT_TRUE(s.f.fetchedTasks().isEmpty());
    // A task link opens the task as a dialog through the inspector.
    s.wiring.continueSearchItem({{key, QStringLiteral("velmora://task/00000000-0000-4000-8000-000000000005")}});
    EXPECT_EQ(s.f.fetchedTasks(), QList<QUuid>{uuid(5)});
}

TEST(MenuCommandsTest, GoMenuShortcuts) {
    const QList<MenuCommands::GoEntry> entries = MenuCommands::goEntries();
    const QStringList titles{QStringLiteral("Calendar"), QStringLiteral("Dashboard"), QStringLiteral("Inbox"),
                             QStringLiteral("Projects"), QStringLiteral("Areas"), QStringLiteral("Knowledge"),
                             QStringLiteral("Scheduling"), QStringLiteral("Meetings"), QStringLiteral("Team"),
                             QStringLiteral("Automations"), QStringLiteral("Reports"), QStringLiteral("Settings")};
    const QStringList keys{QStringLiteral("Ctrl+Alt+C"), QStringLiteral("Ctrl+Alt+D"), QStringLiteral("Ctrl+Alt+I"),
                           QStringLiteral("Ctrl+Alt+P"), QStringLiteral("Ctrl+Alt+A"), QString(),
                           QStringLiteral("Ctrl+Alt+S"), QStringLiteral("Ctrl+Alt+M"), QStringLiteral("Ctrl+Alt+T"),
                           QStringLiteral("Ctrl+Alt+Z"), QStringLiteral("Ctrl+Alt+R"), QStringLiteral("Ctrl+Alt+,")};
    ASSERT_EQ(entries.size(), titles.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(titles[i].toStdString());
        EXPECT_EQ(entries[i].title, titles[i]);
        EXPECT_EQ(entries[i].shortcut.toString(QKeySequence::PortableText), keys[i]);
    }
}

TEST(MenuCommandsTest, EnablementFollowsItsFlags) {
    WiredShell s;
    MenuCommands menus({*s.environment, s.capture, s.search, s.updates, s.overlay, s.f.defaults});
    QMenuBar bar;
    menus.populate(&bar);
    struct Case {
        const char* title;
        bool signedOut;
        bool ready;
    };
    const std::vector<Case> cases{
        {"Settings…", true, true},          {"Check for Updates…", false, false},
        {"New Task", false, true},          {"Quick Capture from anywhere", false, true},
        {"Search from Anywhere", false, true}, {"Refresh", true, true},
        {"Show the Coach", false, false},   {"Work or Team", false, true},
    };
    auto check = [&](bool ready) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.title);
            QAction* action = menus.action(QString::fromUtf8(c.title));
            ASSERT_NE(action, nullptr);
            EXPECT_EQ(action->isEnabled(), ready ? c.ready : c.signedOut);
        }
    };
    check(false);
    s.capture.bind(uuid(1), uuid(2));
    s.search.configure(uuid(1), {}, uuid(2));
    WorkTeamMenuState::shared().setAvailable(true);
    check(true);
    WorkTeamMenuState::shared().setAvailable(false);

    QList<QVariant> sections;
    NotificationCenter::defaultCenter().observe(notifications::velmoraGoToSection, &bar,
                                                [&sections](const Notification& n) { sections << n.object; });
    menus.action(QStringLiteral("Settings…"))->trigger();
    menus.action(QStringLiteral("Knowledge"))->trigger();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].value<AppSection>(), AppSection::settings);
    EXPECT_EQ(sections[1].value<AppSection>(), AppSection::knowledge);

    menus.action(QStringLiteral("Dark"))->trigger();
    EXPECT_EQ(s.f.defaults.string(QStringLiteral("appearance")), QStringLiteral("dark"));
    menus.action(QStringLiteral("Show Hours Before 6:00"))->trigger();
    EXPECT_TRUE(s.f.defaults.boolean(QStringLiteral("calendarShowsNightHours")));
    menus.action(QStringLiteral("Refresh"))->trigger();
    EXPECT_EQ(s.environment->realtime().resyncs(), 1);
}

TEST(VelmoraAppTest, AppearanceTextsAndMenuBarLabel) {
    const std::vector<std::pair<QString, AppearancePreference>> appearances{
        {QStringLiteral("light"), AppearancePreference::light}, {QStringLiteral("dark"), AppearancePreference::dark},
        {QStringLiteral("system"), AppearancePreference::system}, {QStringLiteral("Dark"), AppearancePreference::system},
        {QString(), AppearancePreference::system},
    };
    for (const auto& [text, preference] : appearances) EXPECT_EQ(VelmoraApp::appearanceFromText(text), preference);

    const QDateTime now = at(12);
    struct Case {
        const char* name;
        std::optional<QDateTime> since;
        bool inCall;
        bool focusRunning;
        bool badge;
    };
    const std::vector<Case> cases{
        {"no update", std::nullopt, false, false, false},
        {"71 h 59 min", now.addSecs(-(72 * 3600 - 60)), false, false, false},
        {"72 h", now.addSecs(-72 * 3600), false, false, true},
        {"in a call", now.addSecs(-100 * 3600), true, false, false},
        {"focus running", now.addSecs(-100 * 3600), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelmoraApp::LabelInputs inputs;
        inputs.now = now;
        inputs.pendingUpdateSince = c.since;
        inputs.inCall = c.inCall;
        inputs.focusRunningOrOvertime = c.focusRunning;
        inputs.focusActive = c.focusRunning;
        const MenuBarLabel label = VelmoraApp::menuBarLabel(inputs);
        EXPECT_EQ(label.badge, c.badge);
        EXPECT_EQ(label.symbol, c.inCall ? QStringLiteral("waveform") : c.focusRunning ? QStringLiteral("timer") : QStringLiteral("circle"));
        EXPECT_TRUE(label.title.isEmpty());
    }
}

TEST(RootViewTest, LoadingShowsTheLaunchScreenUnderTheQuietTitleBar) {
    ShellFixture f;
    auto environment = f.makeEnvironment();
    RootView view(*environment, f.defaults);
    EXPECT_EQ(view.screen(), RootView::Screen::launch);
    EXPECT_TRUE(view.hasTitleBarTreatment());
    EXPECT_NE(qobject_cast<LaunchScreen*>(view.currentScreen()), nullptr);
    EXPECT_EQ(view.minimumSize(), QSize(1100, 720));
    EXPECT_EQ(view.sizeHint(), QSize(1800, 1150));
}

TEST(VelmoraAppTest, LaunchOpensTheWindowWithItsMenusAndFollowsIt) {
    ShellFixture f;
    const AppEnvironmentOptions options = f.options();
    VelmoraApp app(f.defaults, &options);
    app.launch();
    ASSERT_NE(app.mainWindow(), nullptr);
    EXPECT_TRUE(app.mainWindow()->isVisible());
    EXPECT_EQ(app.rootView()->screen(), RootView::Screen::launch);
    EXPECT_TRUE(app.wiring()->isAttached());
    QStringList menus;
    for (QAction* action : app.mainWindow()->menuBar()->actions()) menus << action->text();
    EXPECT_EQ(menus, (QStringList{QStringLiteral("Velmora"), QStringLiteral("File"), QStringLiteral("View"),
                                  QStringLiteral("Window"), QStringLiteral("Go")}));
    EXPECT_EQ(app.appearance(), QStringLiteral("light"));
    EXPECT_TRUE(app.menuBarShowsTitle());
    EXPECT_EQ(app.focusSoundKind(), QStringLiteral("flow"));

    app.mainWindow()->hide();
    EXPECT_FALSE(app.wiring()->isAttached());
    app.mainWindow()->show();
    EXPECT_TRUE(app.wiring()->isAttached());
    // With nothing kept the launch screen gives way to signing in (and the restore has ended
    // before the app goes).
    ASSERT_TRUE(test::runUntil([&] { return app.rootView()->screen() != RootView::Screen::launch; }));
    EXPECT_EQ(app.rootView()->screen(), RootView::Screen::signIn);
}

}  // namespace
}  // namespace velmora
