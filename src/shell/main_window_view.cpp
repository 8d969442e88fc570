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
#include "shell/shell_kit.h"
#include "shell/global_toolbar.h"
#include "shell/main_window_session.h"
#include "shell/reminder_permission_card.h"
#include "shell/search_panel_host.h"
#include "shell/task_inspector_dialog.h"
#include "shell/neighbours/tour_views.h"
#include "shell/outside_link.h"
#include "shell/update_notice_views.h"
#include "foundation/notification_center.h"
#include <QShortcut>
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

    connect(&m.context().session, &MainWindowSession::profileChanged, this, &MainWindowView::followChecklist);
    connect(&m.context().workspace, &WorkspaceStore::currentChanged, this, &MainWindowView::followChecklist);

    followSection();
    followShell();
    followOverlays();
    followChecklist();
    followNotices();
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

    // The work footer, top to bottom: connection health, the offline strip, the getting-started
    // card, then the footer's buttons.
    auto* footer = new QWidget;
    auto* footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->setSpacing(0);
    healthStrip_ = new ConnectionHealthStrip(model_->context().connectionHealth, footer);
    footerLayout->addWidget(healthStrip_);
    if (model_->context().pendingWrites && model_->context().network)
        footerLayout->addWidget(new PendingWritesBar(*model_->context().pendingWrites, *model_->context().network, 12, footer));
    checklistSlot_ = new QWidget(footer);
    auto* slotLayout = new QVBoxLayout(checklistSlot_);
    slotLayout->setContentsMargins(10, 0, 10, 10);
    footerLayout->addWidget(checklistSlot_);
    footerLayout->addWidget(makeFooter(footer));
    sidebar_ = new AppSidebar(footer, work);
    workLayout->addWidget(sidebar_);
    connect(sidebar_, &AppSidebar::sectionChosen, this, [this](const AppSection& section) { model_->setSection(section); });
    sidebarStack_->addWidget(work);

    // The team sidebar comes with team chat; its column keeps the window's shape meanwhile.
    teamSidebar_ = new QWidget(sidebarColumn_);
    new OpaqueSidebar(teamSidebarColor, teamSidebar_);
    auto* teamLayout = new QVBoxLayout(teamSidebar_);
    teamLayout->setContentsMargins(0, 0, 0, 0);
    teamLayout->addWidget(new EmptyStateView(u"Team"_s, u"person.2"_s, teamSidebar_), 1);
    teamLayout->addWidget(makeFooter(teamSidebar_));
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
        .onTour = [] { NotificationCenter::defaultCenter().post(notifications::velmoraStartTour); },
    };
    const auto openFromBell = [weak](QUuid taskId) {
        if (weak) weak->openTaskFromBell(taskId);
    };
    toolbar_ = new GlobalToolbar(std::move(actions), new NotificationBell(openFromBell), bar);
    toolbar_->setCanCapture(m.context().session.canCapture());
    connect(&m.context().session, &MainWindowSession::canCaptureChanged, this,
            [this] { toolbar_->setCanCapture(model_->context().session.canCapture()); });
    barLayout->addWidget(toolbar_);
    // The team shell's end of the toolbar: the bell and search.
    teamBar_ = new QWidget(bar);
    auto* teamBarLayout = new QHBoxLayout(teamBar_);
    teamBarLayout->setContentsMargins(4, 0, 4, 0);
    teamBarLayout->setSpacing(6);
    teamBarLayout->addWidget(new NotificationBell(openFromBell, teamBar_));
    auto* searchEverything = new ShellButton(u"Search everything"_s, u"magnifyingglass"_s, {ShellButtonStyle::Kind::outline}, teamBar_);
    searchEverything->setControlSize(ControlSize::small);
    searchEverything->setToolTip(u"Search everything ("_s + chordText(u"⌘K"_s) + u")"_s);
    teamBarLayout->addWidget(searchEverything);
    auto* teamSearchKey = new QShortcut(QKeySequence(u"Ctrl+K"_s), teamBar_);
    const auto search = [weak] {
        if (weak) weak->setSearching(true);
    };
    connect(searchEverything, &QAbstractButton::clicked, this, search);
    connect(teamSearchKey, &QShortcut::activated, this, search);
    barLayout->addWidget(teamBar_);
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
    const auto sheetHost = [this] {
        MainWindowModel* m = model_.get();
        return TaskInspectorDialog::Host{[m] { return m->detailVM(); }, m->context().repositories.task,
                                         m->context().repositories.series, m->context().presence,
                                         m->context().repositories.calendar};
    };
    dialog->setHost(sheetHost());
    // A new workspace brings a new detail model: the sheet follows it.
    connect(model_.get(), &MainWindowModel::workspaceStateChanged, dialog, [dialog, sheetHost] { dialog->setHost(sheetHost()); });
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
    // The welcome sheet and the What's new sheet; the tour panel; the cover of an unsupported
    // version over everything but the reminder card.
    QPointer<MainWindowModel> weak(model_.get());
    welcome_ = new ModalOverlay(this, OverlayStyle::sheet);
    welcome_->setContent(new WelcomeSheet([weak] { if (weak) weak->tours().takeTour(); },
                                          [weak] { if (weak) weak->tours().welcomeLater(); }));
    connect(welcome_, &ModalOverlay::dismissRequested, this, [weak] {
        if (weak) weak->tours().welcomeClosed();
    });
    whatsNew_ = new ModalOverlay(this, OverlayStyle::sheet);
    connect(whatsNew_, &ModalOverlay::dismissRequested, this, [this] {
        if (UpdateNoticeSource* source = model_->context().updates) UpdateNotices::setWhatsNewItem(*source, std::nullopt);
    });
    tourPanel_ = new TourPanel(model_->tours(), this);
    tourPanel_->hide();
    if (UpdateNoticeSource* source = model_->context().updates)
        connect(source, &UpdateNoticeSource::changed, this, &MainWindowView::followNotices);
    reminderCard_ = new ReminderPermissionCard(ReminderPermission::shared(), this);
    connect(reminderCard_, &ReminderPermissionCard::presenceChanged, this, &MainWindowView::placeReminderCard);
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
    toolbar_->setVisible(!team);
    teamBar_->setVisible(team);
}

QWidget* MainWindowView::makeFooter(QWidget* parent) {
    QPointer<MainWindowSession> session(&model_->context().session);
    QPointer<MainWindowModel> weak(model_.get());
    return new SidebarFooter([session] { if (session) session->signOut(); },
                             [weak] { if (weak) weak->openProfile(); },
                             [weak] { if (weak) weak->openSettings(); }, parent);
}

// The card is built anew for each workspace, and goes once its conditions fail.
void MainWindowView::followChecklist() {
    const bool shows = model_->showsChecklist();
    const std::optional<QUuid> workspace = model_->currentWorkspaceId();
    if (checklist_ && (!shows || workspace != checklistWorkspace_)) {
        checklist_->deleteLater();
        checklist_ = nullptr;
    }
    checklistSlot_->setVisible(shows);
    if (!shows || checklist_) return;
    checklistWorkspace_ = workspace;
    QPointer<MainWindowModel> weak(model_.get());
    checklist_ = new SidebarChecklist(
        model_->tours().tourDone(), [] { NotificationCenter::defaultCenter().post(notifications::velmoraStartTour); },
        [weak] { if (weak) weak->tours().dismissChecklist(); }, checklistSlot_);
    checklistSlot_->layout()->addWidget(checklist_);
}

void MainWindowView::followNotices() {
    UpdateNoticeSource* source = model_->context().updates;
    const std::optional<JustUpdated> item = source ? UpdateNotices::whatsNewItem(*source) : std::nullopt;
    if (item != whatsNewShown_) {
        whatsNewShown_ = item;
        if (item) {
            QPointer<UpdateNoticeSource> weakSource(source);
            whatsNew_->setContent(new WhatsNewSheet(*item, [weakSource] {
                if (weakSource) UpdateNotices::setWhatsNewItem(*weakSource, std::nullopt);
            }));
        }
        whatsNew_->setPresented(item.has_value());
        if (item) whatsNew_->content()->setFocus();
    }
    const std::optional<UpdateNotices::Unsupported> notice =
        source ? UpdateNotices::unsupported(*source, UpdateNotices::runningAppVersion()) : std::nullopt;
    if (notice != unsupportedShown_) {
        unsupportedShown_ = notice;
        if (unsupported_) unsupported_->deleteLater();
        unsupported_ = nullptr;
        if (notice) {
            QPointer<UpdateNoticeSource> weakSource(source);
            unsupported_ = new UnsupportedVersionView(*notice, [weakSource] {
                if (weakSource) UpdateNotices::updateFromUnsupported(*weakSource);
            }, this);
            unsupported_->show();
            unsupported_->setFocus();
        }
        placeCovers();
    }
}

void MainWindowView::followTour() {
    GuidedTours& tours = model_->tours();
    if (!tours.isTouring()) {
        tourPanelStarted_ = false;
        tourPanel_->hide();
        return;
    }
    // The panel's first showing sets the beat it starts at and enters it.
    if (!tourPanelStarted_) {
        tourPanelStarted_ = true;
        tours.panelShown();
    }
    const bool shows = tours.currentBeat().has_value();
    tourPanel_->setVisible(shows);
    if (!shows) return;
    tourPanel_->sync();
    placeCovers();
}

// The tour panel's place without an anchor on screen: its centre 401 points in, 146 up from the
// bottom; the unsupported cover over the whole window.
void MainWindowView::placeCovers() {
    if (tourPanel_ && tourPanel_->isVisible()) {
        const int panelHeight = tourPanel_->hasHeightForWidth() ? tourPanel_->heightForWidth(TourPanel::width)
                                                                : tourPanel_->sizeHint().height();
        const QSize size(TourPanel::width, panelHeight);
        const QPoint centre(std::min(401, width() - size.width() / 2), height() - 130 - 16);
        tourPanel_->setGeometry(QRect(centre - QPoint(size.width() / 2, size.height() / 2), size));
        tourPanel_->raise();
    }
    if (unsupported_) {
        unsupported_->setGeometry(rect());
        unsupported_->raise();
    }
    placeReminderCard();
}

QWidget* MainWindowView::searchCardShown() const { return searchStack_->currentWidget(); }

void MainWindowView::followOverlays() {
    MainWindowModel& m = *model_;
    taskSheet_->setPresented(m.showsTaskSheet());
    searchStack_->setCurrentIndex(m.searchVM() ? 1 : 0);
    searchOverlay_->setPresented(m.isSearching());
    setEscapeBelongsAbove(body_, m.isSearching());
    searchOverlay_->raise();
    const bool welcoming = m.showsWelcome();
    if (welcoming != welcome_->isPresented()) {
        welcome_->setPresented(welcoming);
        // Return takes the tour: the sheet has the keyboard while it shows.
        if (welcoming) welcome_->content()->setFocus();
    }
    followTour();
    followChecklist();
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
    // Out past the trailing edge while it comes and goes.
    const int slide = int((1 - reminderCard_->presence()) * (size.width() + 20));
    reminderCard_->setGeometry(width() - size.width() - 20 + slide, height() - size.height() - 20, size.width(), size.height());
    reminderCard_->raise();
}

void MainWindowView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCovers();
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
