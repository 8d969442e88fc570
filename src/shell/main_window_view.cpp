#include "shell/main_window_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/app_sidebar.h"
#include "shell/connection_health_strip.h"
#include "shell/pending_writes_bar.h"
#include "shell/global_toolbar.h"
#include "shell/main_window_session.h"
#include "shell/reminder_permission_card.h"
#include "shell/search_panel_host.h"
#include "shell/task_inspector_dialog.h"
#include "sync/reload_on_remote_change.h"
#include "sync/reminder_permission.h"
#include "sync/workspace_store.h"
#include "tasks/project_tasks_page.h"
#include "ui/dotted_paper.h"
#include "ui/modal_overlay.h"
#include "ui/opaque_sidebar.h"
#include "ui/palette.h"
#include "ui/shell_button.h"
#include "ui/sidebar_width_floor.h"
#include "ui/symbol_view.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

// The detail column's ground: the page colour under a dot grid every 22 points.
class DetailBackground : public Themed<QWidget> {
public:
    explicit DetailBackground(QWidget* parent) : Themed<QWidget>(parent) { setObjectName(u"DetailColumn"_s); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ShellPalette::paper.resolve());
        DottedPaper::paint(p, size(), 22, ShellPalette::hairline.resolve());
    }
};

// What the search overlay holds until global search lands: the query and a way out.
QWidget* searchCard(MainWindowModel& model) {
    auto* card = new QWidget;
    card->setMinimumWidth(560);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(12);
    auto* title = new KitLabel(u"Search…"_s, ShellFont::title3, ShellPalette::muted, card);
    layout->addWidget(title);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* close = new ShellButton(u"Close search"_s, QString(), {ShellButtonStyle::Kind::outline}, card);
    close->setControlSize(ControlSize::small);
    QObject::connect(close, &QAbstractButton::clicked, &model, [&model] { model.setSearching(false); });
    row->addWidget(close);
    layout->addLayout(row);
    return card;
}

// The sidebar column: a new window lays it out at the ideal width.
class SidebarColumn : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return QSize(MainWindowView::sidebarIdeal, QWidget::sizeHint().height()); }
};

}  // namespace

MainWindowView::MainWindowView(MainWindowContext context, QWidget* parent)
    : Themed<QWidget>(parent), model_(std::make_unique<MainWindowModel>(std::move(context))) {
    setObjectName(u"MainWindowView"_s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    body_ = new QWidget(this);
    outer->addWidget(body_);
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    split_ = new QSplitter(Qt::Horizontal, body_);
    split_->setChildrenCollapsible(false);
    split_->setHandleWidth(1);
    bodyLayout->addWidget(split_);
    if (model_->context().pendingWrites && model_->context().network)
        outer->addWidget(new PendingWritesBar(*model_->context().pendingWrites, *model_->context().network, 12, this));

    buildSidebarColumn();
    buildDetailColumn();
    buildOverlays();

    MainWindowModel& m = *model_;
    connect(&m, &MainWindowModel::sectionChanged, this, &MainWindowView::followSection);
    connect(&m, &MainWindowModel::workspaceStateChanged, this, &MainWindowView::followSection);
    connect(&m, &MainWindowModel::workspaceStateChanged, this, &MainWindowView::followOverlays);
    connect(&m, &MainWindowModel::tasksVMChanged, this, &MainWindowView::followSection);
    connect(&m.context().workspace, &WorkspaceStore::currentChanged, this, &MainWindowView::followSection);
    connect(&m.context().session, &MainWindowSession::userChanged, this, &MainWindowView::followSection);
    connect(&m, &MainWindowModel::shellChanged, this, &MainWindowView::followShell);
    connect(&m, &MainWindowModel::overlaysChanged, this, &MainWindowView::followOverlays);
    connect(&m.context().inspector, &TaskInspector::changed, this, &MainWindowView::followOverlays);
    connect(split_, &QSplitter::splitterMoved, this, &MainWindowView::followSidebarButton);

    // Remote changes of projects refresh the list (and search's projects), not the models.
    QPointer<MainWindowModel> weak(model_.get());
    projectReloads_ = new ReloadOnRemoteChange(m.context().realtime, this, {RealtimeService::Table::projects}, std::nullopt, {},
                                               [weak] {
                                                   if (weak) weak->reloadProjects();
                                               });
    keys_ = new SectionKeyMonitor(this, [weak](const QString& key) {
        if (!weak) return false;
        for (const AppSection& section : AppSection::allFixedSections()) {
            if (sectionShortcutKey(section) != key) continue;
            weak->chooseSection(section);
            return true;
        }
        return false;
    });
    keys_->isBlocked = [weak] { return !weak || weak->context().inspector.isOpen(); };

    followSection();
    followShell();
    followOverlays();
}

MainWindowView::~MainWindowView() {
    if (model_) model_->disappeared();
}

void MainWindowView::buildSidebarColumn() {
    sidebarColumn_ = new SidebarColumn(split_);
    sidebarColumn_->setMinimumWidth(sidebarMin);
    sidebarColumn_->setMaximumWidth(sidebarMax);
    sidebarStack_ = new QStackedLayout(sidebarColumn_);
    sidebarStack_->setStackingMode(QStackedLayout::StackOne);

    auto* work = new QWidget(sidebarColumn_);
    auto* workLayout = new QVBoxLayout(work);
    workLayout->setContentsMargins(0, 0, 0, 0);
    new OpaqueSidebar(ShellPalette::sidebar, work);
    new SidebarWidthFloor(sidebarMin, sidebarIdeal, work);

    auto* footer = new QWidget;
    auto* footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->setSpacing(0);
    healthStrip_ = new ConnectionHealthStrip(model_->context().connectionHealth, footer);
    footerLayout->addWidget(healthStrip_);
    QPointer<MainWindowSession> session(&model_->context().session);
    footerLayout->addWidget(new SidebarFooter([session] {
        if (session) session->signOut();
    }, footer));
    sidebar_ = new AppSidebar(footer, work);
    workLayout->addWidget(sidebar_);
    connect(sidebar_, &AppSidebar::sectionChosen, this, [this](const AppSection& section) { model_->setSection(section); });
    sidebarStack_->addWidget(work);

    // The team sidebar comes with team chat; its column keeps the window's shape meanwhile.
    teamSidebar_ = new EmptyStateView(u"Team"_s, u"person.2"_s, sidebarColumn_);
    sidebarStack_->addWidget(teamSidebar_);
    split_->addWidget(sidebarColumn_);
}

void MainWindowView::buildDetailColumn() {
    detail_ = new DetailBackground(split_);
    // The detail column takes what the window gains; the sidebar keeps its width.
    detail_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    detailLayout_ = new QVBoxLayout(detail_);
    detailLayout_->setContentsMargins(0, 0, 0, 0);
    detailLayout_->setSpacing(0);

    auto* bar = new QWidget(detail_);
    bar->setObjectName(u"WindowToolbar"_s);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(10, 8, 12, 8);
    barLayout->setSpacing(8);
    sidebarButton_ = new SymbolButton(u"sidebar.left"_s, 15, ShellPalette::muted, FontWeight::regular, bar);
    sidebarButton_->setHitSide(28);
    sidebarButton_->setFixedSize(28, 28);
    connect(sidebarButton_, &QAbstractButton::clicked, this, &MainWindowView::toggleSidebar);
    barLayout->addWidget(sidebarButton_);
    barLayout->addStretch();

    MainWindowModel& m = *model_;
    QPointer<MainWindowModel> weak(&m);
    QPointer<MainWindowSession> session(&m.context().session);
    GlobalToolbar::Actions actions{
        .onSearch = [weak] { if (weak) weak->setSearching(true); },
        .onCapture = [session] { if (session) session->capture(); },
        .onDictate = [session] { if (session) session->dictate(); },
        .onTour = [weak] { if (weak) weak->startTour(); },
    };
    toolbar_ = new GlobalToolbar(std::move(actions), new NotificationBell, bar);
    toolbar_->setCanCapture(m.context().session.canCapture());
    connect(&m.context().session, &MainWindowSession::canCaptureChanged, this,
            [this] { toolbar_->setCanCapture(model_->context().session.canCapture()); });
    barLayout->addWidget(toolbar_);
    detailLayout_->addWidget(bar);
    split_->addWidget(detail_);
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    followSidebarButton();
}

void MainWindowView::buildOverlays() {
    // The task sheet sits over the split view; the search overlay over everything, and while
    // it is open Escape closes the search, not the sheet under it.
    taskSheet_ = new ModalOverlay(body_, OverlayStyle::modal);
    auto* dialog = new TaskInspectorDialog(model_->context().inspector);
    connect(dialog, &TaskInspectorDialog::closeRequested, model_.get(), &MainWindowModel::dismissTaskSheet);
    taskSheet_->setContent(dialog);
    connect(taskSheet_, &ModalOverlay::dismissRequested, model_.get(), &MainWindowModel::dismissTaskSheet);
    searchOverlay_ = new ModalOverlay(this, OverlayStyle::modal);
    // Until the workspace's search model exists the overlay holds the waiting card.
    auto* searchContent = new QWidget;
    searchStack_ = new QStackedLayout(searchContent);
    searchStack_->setContentsMargins(0, 0, 0, 0);
    searchStack_->addWidget(new SearchWaitingCard);
    searchStack_->addWidget(searchCard(*model_));
    searchOverlay_->setContent(searchContent);
    connect(searchOverlay_, &ModalOverlay::dismissRequested, this, [this] { model_->setSearching(false); });
    reminderCard_ = new ReminderPermissionCard(ReminderPermission::shared(), this);
    connect(&ReminderPermission::shared(), &ReminderPermission::isAskingChanged, this, &MainWindowView::placeReminderCard);
    placeReminderCard();
}

void MainWindowView::followSection() {
    MainWindowModel& m = *model_;
    sidebar_->setSection(m.section());
    sidebar_->setShowsReports(m.showsReports());
    const SectionRoute next = routeSection({
        .section = m.section(),
        .userId = m.signedInUserId(),
        .workspaceId = m.currentWorkspaceId(),
        .hasTaskList = m.tasksVM() != nullptr,
        .hasSelectedProject = m.selectedProject().has_value(),
    });
    if (routed_ && next == route_ && screen_ && shownList_ == m.tasksVM()) return;
    routed_ = true;
    route_ = next;
    shownList_ = m.tasksVM();
    if (screen_) {
        detailLayout_->removeWidget(screen_);
        screen_->deleteLater();
    }
    const bool projectPage = route_.outcome == SectionRoute::Outcome::screen && route_.section.isProject();
    if (projectPage && m.tasksVM()) {
        const std::optional<Project> project = m.selectedProject();
        screen_ = new ProjectTasksPage(project ? project->name : route_.title, *m.tasksVM(), m.context().defaults, detail_,
                                       m.context().repositories.taskDetail);
    } else {
        screen_ = buildSectionScreen(route_, detail_);
    }
    if (projectPage) {
        // A project page's list reloads after a resync and on coming back to the front.
        QPointer<TaskListViewModel> list(m.tasksVM());
        new ReloadOnRemoteChange(m.context().realtime, screen_, {}, std::nullopt, {}, [list] {
            if (list) list->load();
        });
    }
    detailLayout_->addWidget(screen_, 1);
    followShell();
}

void MainWindowView::followShell() {
    const bool team = model_->showsTeamShell();
    sidebarStack_->setCurrentIndex(team ? 1 : 0);
    if (screen_) screen_->setVisible(!team);
}

QWidget* MainWindowView::searchCardShown() const { return searchStack_->currentWidget(); }

void MainWindowView::followOverlays() {
    MainWindowModel& m = *model_;
    taskSheet_->setPresented(m.showsTaskSheet());
    searchStack_->setCurrentIndex(m.searchVM() ? 1 : 0);
    searchOverlay_->setPresented(m.isSearching());
    setEscapeBelongsAbove(body_, m.isSearching());
    searchOverlay_->raise();
}

bool MainWindowView::sidebarShown() const { return sidebarColumn_->isVisible() || !isVisible(); }

void MainWindowView::toggleSidebar() {
    if (!sidebarColumn_->isHidden()) {
        lastSidebarWidth_ = std::clamp(sidebarColumn_->width(), sidebarMin, sidebarMax);
        sidebarColumn_->hide();
    } else {
        sidebarColumn_->show();
        split_->setSizes({lastSidebarWidth_, std::max(0, split_->width() - lastSidebarWidth_)});
    }
    followSidebarButton();
}

void MainWindowView::followSidebarButton() {
    const QString text = sidebarColumn_->isHidden() ? u"Show Sidebar"_s : u"Hide Sidebar"_s;
    sidebarButton_->setToolTip(text);
    sidebarButton_->setAccessibleName(text);
}

void MainWindowView::placeReminderCard() {
    if (!reminderCard_) return;
    const QSize size = reminderCard_->sizeHint();
    reminderCard_->setGeometry(width() - size.width() - 20, height() - size.height() - 20, size.width(), size.height());
    reminderCard_->raise();
}

void MainWindowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeReminderCard();
}



void MainWindowView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    if (!sized_) {
        // A new window shows the sidebar at its ideal width, once the split view is laid out.
        sized_ = true;
        QTimer::singleShot(0, this, [this] {
            if (split_->width() > sidebarIdeal) split_->setSizes({sidebarIdeal, split_->width() - sidebarIdeal});
        });
    }

    model_->appeared();
    model_->detailAppeared();
}

void MainWindowView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    model_->detailDisappeared();
    model_->disappeared();
}

}  // namespace velmora
