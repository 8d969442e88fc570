#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSplitter>

#include "foundation/notification_center.h"
#include "shell/app_sidebar.h"
#include "shell/connection_health_strip.h"
#include "shell/global_toolbar.h"
#include "shell/main_window_view.h"
#include "shell/section_router.h"
#include "shell/search_panel_host.h"
#include "shell/task_inspector_dialog.h"
#include "shell/neighbours/tour_views.h"
#include "shell/update_notice_views.h"
#include "ui/shell_button.h"
#include "support/async_runner.h"
#include "support/qt_printers.h"
#include "ui/animation.h"
#include "ui/modal_overlay.h"
#include "ui/split_menu_button.h"
#include "ui/symbol_view.h"
#include "sync/connection_health_store.h"
#include "ui/testing/snapshot.h"
#include "window_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using test::uuidN;

QStringList texts(const QWidget& root) {
    QStringList list;
    for (const QLabel* label : root.findChildren<QLabel*>()) list << label->text();
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>()) list << button->text();
    return list;
}

struct MainWindowViewTest : ::testing::Test {
    test::WindowFixture f;
    std::unique_ptr<MainWindowView> view;

    void SetUp() override {
        f.session.user = uuidN(1);
        view = std::make_unique<MainWindowView>(f.context());
        view->resize(1280, 800);
        view->show();
        test::drain();
    }
    EmptyStateView* screen() const { return qobject_cast<EmptyStateView*>(view->screen()); }
};

TEST_F(MainWindowViewTest, ShowsTheSidebarTheToolbarAndAPlaceholder) {
    const QStringList shown = texts(*view);
    for (const QString& text : {u"Velmora"_s, u"WORKSPACE"_s, u"Calendar"_s, u"Dashboard"_s, u"Automations"_s, u"Settings"_s,
                                u"What's new"_s, u"Search…"_s, u"New task"_s, u"Sign Out"_s}) {
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    }
    // Without a workspace the calendar shows its placeholder; members see no Reports row.
    ASSERT_TRUE(screen());
    EXPECT_EQ(screen()->title(), u"Calendar"_s);
    EXPECT_EQ(view->route().outcome, SectionRoute::Outcome::placeholder);
    EXPECT_FALSE(view->sidebar()->rowFor(AppSection::reports));
    EXPECT_EQ(view->sidebar()->sectionRows().size(), 11);  // ten main rows and Settings
    EXPECT_TRUE(view->sidebar()->rowFor(AppSection::calendar)->isOn());
    EXPECT_EQ(view->toolbar()->searchField()->toolTip(), u"Find a task, a project, a person or a file (Ctrl+K)"_s);
    EXPECT_EQ(view->toolbar()->newTask()->mainPart()->toolTip(), u"Write a task in plain language (Ctrl+N)"_s);
    EXPECT_EQ(view->sidebar()->whatsNewRow()->toolTip(), u"Opens in your browser"_s);
}

TEST_F(MainWindowViewTest, RowsAndTheGoNotificationSwitchTheDetailColumn) {
    f.setWorkspaces({test::workspaceN(1)});
    test::drain();
    view->sidebar()->rowFor(AppSection::meetings)->click();
    EXPECT_EQ(view->model().section(), AppSection::meetings);
    EXPECT_EQ(screen()->title(), u"Meetings"_s);
    EXPECT_EQ(view->route().identity, test::workspaceN(1).id);
    EXPECT_TRUE(view->sidebar()->rowFor(AppSection::meetings)->isOn());

    NotificationCenter::defaultCenter().post(notifications::velmoraGoToSection, QVariant::fromValue(AppSection::integrations));
    EXPECT_EQ(screen()->title(), u"Integrations"_s);
    EXPECT_TRUE(view->sidebar()->rowFor(AppSection::settings)->isOn());

    // Another workspace builds the screen again.
    QPointer<QWidget> before = view->screen();
    view->sidebar()->rowFor(AppSection::team)->click();
    before = view->screen();
    f.setWorkspaces({test::workspaceN(1), test::workspaceN(2)}, 1);
    EXPECT_NE(view->screen(), before.data());
    EXPECT_EQ(view->route().identity, test::workspaceN(2).id);
}

TEST_F(MainWindowViewTest, TheSidebarButtonHidesAndShowsTheSidebar) {
    EXPECT_EQ(view->sidebarButton()->toolTip(), u"Hide Sidebar"_s);
    QWidget* column = view->splitView()->widget(0);
    EXPECT_EQ(column->width(), MainWindowView::sidebarIdeal);
    view->splitView()->setSizes({900, 380});
    EXPECT_EQ(column->width(), MainWindowView::sidebarMax);
    view->sidebarButton()->click();
    EXPECT_EQ(view->sidebarButton()->toolTip(), u"Show Sidebar"_s);
    EXPECT_EQ(view->sidebarButton()->accessibleName(), u"Show Sidebar"_s);
    view->sidebarButton()->click();
    EXPECT_EQ(view->sidebarButton()->toolTip(), u"Hide Sidebar"_s);
}

TEST_F(MainWindowViewTest, SearchOpensWithCtrlKAndEscapeClosesItBeforeTheSheet) {
    view->activateWindow();
    view->toolbar()->searchField()->click();
    EXPECT_TRUE(view->model().isSearching());
    TaskItem task;
    task.id = uuidN(3);
    f.inspector.open(task, nullptr, TaskDetailPresentation::dialog());
    EXPECT_TRUE(view->taskSheet()->isPresented());
    EXPECT_FALSE(view->taskSheet()->claimsEscape());
    EXPECT_TRUE(view->searchOverlay()->claimsEscape());
    view->model().setSearching(false);
    EXPECT_TRUE(view->taskSheet()->claimsEscape());
    emit view->taskSheet()->dismissRequested();
    EXPECT_FALSE(f.inspector.isOpen());
}

TEST_F(MainWindowViewTest, TheTaskDialogShowsItsHeaderAndClosesWithTheSelection) {
    f.setWorkspaces({test::workspaceN(1)});
    view->model().setSection(AppSection::project(uuidN(50)));
    test::drain();
    TaskListViewModel* list = view->model().tasksVM();
    ASSERT_TRUE(list);
    TaskItem first;
    first.id = uuidN(3);
    first.projectId = uuidN(50);
    first.title = u"Write the launch note"_s;
    list->setTasks({first});
    list->setSelection({first.id});
    auto* dialog = qobject_cast<TaskInspectorDialog*>(view->taskSheet()->content());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(view->taskSheet()->isPresented());
    EXPECT_EQ(dialog->shownTitle(), first.title);
    EXPECT_TRUE(dialog->backButton()->isHidden());
    EXPECT_EQ(dialog->closeButton()->toolTip(), u"Close the task (Esc, or click outside)"_s);
    EXPECT_EQ(dialog->closeButton()->accessibleName(), u"Close"_s);
    EXPECT_EQ(dialog->maximumSize(), QSize(980, 760));

    // Following a link puts the back button up; back returns and takes it down again.
    f.shell.transport->enqueue(200, QByteArrayLiteral(R"({"id":"00000000-0000-4000-8000-000000000004",)"
                                                      R"("project_id":"00000000-0000-4000-8000-000000000051","title":"Linked"})"));
    f.inspector.openLinked(uuidN(4));
    test::drain();
    EXPECT_EQ(dialog->shownTitle(), u"Linked"_s);
    EXPECT_FALSE(dialog->backButton()->isHidden());
    EXPECT_EQ(dialog->backButton()->toolTip(), u"Back to the task you came from"_s);
    dialog->backButton()->click();
    EXPECT_EQ(dialog->shownTitle(), first.title);
    EXPECT_TRUE(dialog->backButton()->isHidden());

    // Closing empties the window list's selection.
    dialog->closeButton()->click();
    EXPECT_FALSE(f.inspector.isOpen());
    EXPECT_TRUE(list->selection().isEmpty());
}

TEST_F(MainWindowViewTest, SearchWaitsForTheWorkspaceWithItsCard) {
    view->model().setSearching(true);
    ASSERT_TRUE(qobject_cast<SearchWaitingCard*>(view->searchCardShown()));
    EXPECT_TRUE(texts(*view->searchCardShown()).contains(u"One moment, opening your workspace."_s));
    f.setWorkspaces({test::workspaceN(1)});
    test::drain();
    ASSERT_TRUE(view->model().searchVM());
    EXPECT_FALSE(qobject_cast<SearchWaitingCard*>(view->searchCardShown()));
}

TEST_F(MainWindowViewTest, TheToolbarCallsBackIntoTheWindow) {
    view->toolbar()->newTask()->mainPart()->click();
    EXPECT_EQ(f.session.captures, 1);
    view->toolbar()->newTask()->activate(1);
    EXPECT_EQ(f.session.dictations, 1);
    view->toolbar()->newTask()->activate(2);
    EXPECT_EQ(f.session.captures, 2);
    f.session.ready = false;
    emit f.session.canCaptureChanged();
    EXPECT_FALSE(view->toolbar()->newTask()->isEnabled());
    QStringList entries;
    for (QAction* action : view->toolbar()->helpMenu()->actions()) entries << action->text();
    EXPECT_EQ(entries, (QStringList{u"Show me around again"_s, u"What's new"_s}));
    view->toolbar()->helpMenu()->actions().at(0)->trigger();
    EXPECT_TRUE(view->model().isTouring());
}

TEST_F(MainWindowViewTest, ABrokenConnectionShowsTheStripAtTheFootOfTheSidebar) {
    EXPECT_TRUE(view->healthStrip()->isHidden());
    const QString row = QStringLiteral(R"([{"id":"%1","user_id":"%2","provider":"meeting_bot","account_ref":"",
        "state":"broken","reason":"reconnect"}])")
                            .arg(uuidN(60).toString(QUuid::WithoutBraces), uuidN(1).toString(QUuid::WithoutBraces));
    f.shell.transport->setFallback({200, {{"Content-Type", "application/json"}}, row.toUtf8()});
    test::finish(f.environment->connectionHealth().refresh());
    f.shell.transport->setFallback({200, {{"Content-Type", "application/json"}}, "[]"});
    ASSERT_FALSE(view->healthStrip()->isHidden());
    const QStringList shown = texts(*view->healthStrip());
    EXPECT_TRUE(shown.contains(u"Reconnect"_s));
    EXPECT_TRUE(shown.contains(ConnectionHealthStrip::contentFor(f.environment->connectionHealth().broken())->message));
    test::drain();
    saveSnapshot(renderSnapshot(*view, {.size = {1280, 800}}), u"main-window-strip"_s);

    QStringList posted;
    NotificationCenter::defaultCenter().observe(QString(), view.get(), [&](const Notification& n) { posted << n.name; });
    pendingSettingsPane().reset();
    view->healthStrip()->openFix();
    EXPECT_EQ(pendingSettingsPane(), SettingsPane::meetings);
    EXPECT_EQ(posted, (QStringList{notifications::velmoraOpenSettingsPane, notifications::velmoraGoToSection}));
    EXPECT_EQ(view->model().section(), AppSection::settings);
    pendingSettingsPane().reset();
}

TEST_F(MainWindowViewTest, TheFooterAndTheBellReachTheWindow) {
    QAbstractButton* profile = view->findChild<QAbstractButton*>(u"Profile"_s);
    ASSERT_TRUE(profile);
    profile->click();
    EXPECT_EQ(view->model().section(), AppSection::profile);
    view->findChild<QAbstractButton*>(u"Settings"_s)->click();
    EXPECT_EQ(view->model().section(), AppSection::settings);

    const QList<NotificationBell*> bells = view->findChildren<NotificationBell*>();
    ASSERT_EQ(bells.size(), 2);  // one per face
    for (NotificationBell* bell : bells) ASSERT_TRUE(bell->onOpenTask());
    bells.first()->onOpenTask()(uuidN(5));
    test::drain();
    EXPECT_EQ(f.shell.fetchedTasks(), QList<QUuid>{uuidN(5)});

    // The team face swaps the toolbar for the bell and search; a closed team chat keeps work.
    view->model().setShellMode(ShellMode::team);
    EXPECT_FALSE(view->toolbar()->isHidden());
    view->model().teamChat().setOpen(true);
    EXPECT_TRUE(view->toolbar()->isHidden());
    EXPECT_FALSE(view->teamBar()->isHidden());
    EXPECT_TRUE(texts(*view->teamBar()).contains(u"Search everything"_s));
}

TEST_F(MainWindowViewTest, TheWelcomeSheetLeadsIntoTheTourPanel) {
    AnimationDriver::shared().setReduceMotionOverride(true);  // the sheet on screen at once
    f.session.flags = MainWindowSession::Onboarding{};
    emit f.session.profileChanged();
    test::drain();
    ASSERT_TRUE(view->welcome()->isPresented());
    const QStringList shown = texts(*view->welcome());
    for (const QString& text : {u"Welcome to Velmora"_s, u"Maybe later"_s, u"Show me round"_s}) EXPECT_TRUE(shown.contains(text));
    saveSnapshot(renderSnapshot(*view, {.size = {1280, 800}}), u"main-window-welcome"_s);

    view->welcome()->findChild<WelcomeSheet*>()->tourButton()->click();
    test::drain();
    EXPECT_FALSE(view->welcome()->isPresented());
    f.clock.advance(std::chrono::milliseconds(GuidedTours::tourDelayMs));
    test::drain();
    ASSERT_TRUE(view->model().isTouring());
    ASSERT_TRUE(view->tourPanel()->isVisible());
    EXPECT_EQ(view->tourPanel()->titleLabel()->text(), u"What still needs time"_s);
    EXPECT_EQ(view->model().section(), AppSection::calendar);
    EXPECT_TRUE(texts(*view->tourPanel()).contains(u"1 of 29"_s));
    saveSnapshot(renderSnapshot(*view, {.size = {1280, 800}}), u"main-window-tour"_s);
    view->tourPanel()->nextButton()->click();
    EXPECT_EQ(view->tourPanel()->titleLabel()->text(), u"The week itself"_s);
    view->tourPanel()->skipButton()->click();
    test::drain();
    EXPECT_FALSE(view->tourPanel()->isVisible());
    EXPECT_TRUE(f.session.marks.contains(MainWindowSession::OnboardingMark::tourCompleted));
    AnimationDriver::shared().setReduceMotionOverride(std::nullopt);
}

TEST_F(MainWindowViewTest, TheChecklistSitsInTheFooterWhileTheProfileKeepsIt) {
    EXPECT_FALSE(view->checklist());  // no profile
    f.session.flags = MainWindowSession::Onboarding{.welcomeSeen = true};
    f.setWorkspaces({test::workspaceN(1)});
    emit f.session.profileChanged();
    test::drain();
    ASSERT_TRUE(view->checklist());
    EXPECT_TRUE(texts(*view->checklist()).contains(u"Get started"_s));
    QPointer<QWidget> first = view->checklist();
    f.setWorkspaces({test::workspaceN(1), test::workspaceN(2)}, 1);
    test::drain();
    EXPECT_TRUE(view->checklist());
    EXPECT_NE(view->checklist(), first.data());  // a fresh card per workspace

    view->checklist()->findChild<SymbolButton*>()->click();
    test::drain();
    EXPECT_FALSE(view->checklist());
}

struct NoticesViewTest : ::testing::Test {
    test::WindowFixture f;
    test::FakeUpdates updates;
    std::unique_ptr<MainWindowView> view;

    void SetUp() override {
        AnimationDriver::shared().setReduceMotionOverride(true);  // the notices on screen at once
        MainWindowContext context = f.context();
        context.updates = &updates;
        view = std::make_unique<MainWindowView>(std::move(context));
        view->resize(1280, 800);
        view->show();
        test::drain();
    }
    void TearDown() override { AnimationDriver::shared().setReduceMotionOverride(std::nullopt); }
};

TEST_F(NoticesViewTest, WhatsNewShowsOnlyAnUpdateWithNotesAndGoesWhenDone) {
    updates.just = JustUpdated{u"2.4"_s, {}};
    emit updates.changed();
    EXPECT_FALSE(view->whatsNew()->isPresented());
    updates.just->notes = {u"One"_s, u"Two"_s, u"Three"_s, u"Four"_s, u"Five"_s, u"Six"_s, u"Seven"_s};
    emit updates.changed();
    ASSERT_TRUE(view->whatsNew()->isPresented());
    const QStringList shown = texts(*view->whatsNew());
    for (const QString& text : {u"UPDATED TO 2.4"_s, u"What's new since you last looked"_s, u"Five"_s, u"Got it"_s})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    EXPECT_FALSE(shown.contains(u"Six"_s));
    saveSnapshot(renderSnapshot(*view, {.size = {1280, 800}}), u"main-window-whats-new"_s);
    view->whatsNew()->findChild<WhatsNewSheet*>()->doneButton()->click();
    test::drain();
    EXPECT_FALSE(updates.just);
    EXPECT_FALSE(view->whatsNew()->isPresented());
}

TEST_F(NoticesViewTest, AnUnsupportedVersionCoversTheWindowUntilItIsUpdated) {
    EXPECT_FALSE(view->unsupportedCover());
    updates.below = u"2.3"_s;
    emit updates.changed();
    ASSERT_TRUE(view->unsupportedCover());
    EXPECT_EQ(view->unsupportedCover()->geometry(), view->rect());
    const QStringList shown = texts(*view->unsupportedCover());
    for (const QString& text : {u"YOU ARE ON "_s + UpdateNotices::runningAppVersion(), u"This version can no longer sync"_s,
                                u"Install the update"_s})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    saveSnapshot(renderSnapshot(*view, {.size = {1280, 800}}), u"main-window-unsupported"_s);
    auto* cover = qobject_cast<UnsupportedVersionView*>(view->unsupportedCover());
    cover->updateButton()->click();
    EXPECT_EQ(updates.checks, 1);

    // An update already downloaded: the button installs it.
    updates.pending = true;
    emit updates.changed();
    cover = qobject_cast<UnsupportedVersionView*>(view->unsupportedCover());
    EXPECT_EQ(cover->updateButton()->text(), u"Install and restart"_s);
    cover->updateButton()->click();
    EXPECT_EQ(updates.installs, 1);
    updates.below.reset();
    emit updates.changed();
    test::drain();
    EXPECT_FALSE(view->unsupportedCover());
}

TEST(ConnectionHealthStripTest, RowsGiveTextIconButtonAndPane) {
    const auto row = [](const QString& provider, const QString& state, std::optional<QString> reason) {
        ConnectionHealth health;
        health.provider = provider;
        health.state = state;
        health.reason = std::move(reason);
        return health;
    };
    EXPECT_EQ(ConnectionHealthStrip::contentFor({}), std::nullopt);
    EXPECT_EQ(ConnectionHealthStrip::contentFor({row(u"zoom"_s, u"ok"_s, std::nullopt)}), std::nullopt);

    struct Case {
        QList<ConnectionHealth> rows;
        QString icon;
        std::optional<QString> button;
        SettingsPane pane;
    };
    const QList<Case> cases{
        {{row(u"meeting_bot"_s, u"broken"_s, u"reconnect"_s)}, u"waveform.badge.exclamationmark"_s, u"Reconnect"_s,
         SettingsPane::meetings},
        {{row(u"google_calendar"_s, u"broken"_s, u"expired"_s)}, u"calendar.badge.exclamationmark"_s, u"Open settings"_s,
         SettingsPane::integrations},
        {{row(u"github"_s, u"broken"_s, u"ours"_s)}, u"exclamationmark.triangle"_s, std::nullopt, SettingsPane::integrations},
    };
    for (const Case& c : cases) {
        const auto content = ConnectionHealthStrip::contentFor(c.rows);
        ASSERT_TRUE(content);
        EXPECT_EQ(content->message, ConnectionHealth::summaryFor(c.rows));
        EXPECT_EQ(content->icon, c.icon);
        EXPECT_EQ(content->button, c.button);
        EXPECT_EQ(content->pane, c.pane);
    }
    // Several rows: one message for all, the icon of the first.
    const QList<ConnectionHealth> two{row(u"meeting_bot"_s, u"broken"_s, u"expired"_s), row(u"zoom"_s, u"broken"_s, u"expired"_s)};
    EXPECT_EQ(ConnectionHealthStrip::contentFor(two)->icon, u"waveform.badge.exclamationmark"_s);
    EXPECT_TRUE(ConnectionHealthStrip::contentFor(two)->message.endsWith(u"need attention."_s));
}

}  // namespace
}  // namespace velmora
