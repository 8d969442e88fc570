#include "app/menu_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "app/app_environment.h"
#include "app/capture_coordinator.h"
#include "sync/realtime_service.h"
#include "app/neighbours/capture_services.h"
#include "app/neighbours/shell_services.h"
#include "foundation/notification_center.h"
#include "foundation/user_defaults.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
// Command reads as Ctrl and option as Alt on this desktop.
QKeySequence optionCommand(const QString& key) { return QKeySequence(u"Ctrl+Alt+"_s + key.toUpper()); }
}  // namespace

MenuCommands::MenuCommands(Objects objects, QObject* parent) : QObject(parent), o_(objects) {
    connect(&o_.capture, &CaptureCoordinator::isReadyChanged, this, &MenuCommands::refresh);
    connect(&o_.searchPanel, &SearchPanelCoordinator::isReadyChanged, this, &MenuCommands::refresh);
    connect(&WorkTeamMenuState::shared(), &WorkTeamMenuState::isAvailableChanged, this, &MenuCommands::refresh);
    connect(&o_.focusOverlay, &FocusOverlayController::coachAvailabilityChanged, this, &MenuCommands::refresh);
    o_.defaults.observe(u"appearance"_s, this, [this] { refresh(); });
    o_.defaults.observe(u"calendarShowsNightHours"_s, this, [this] { refresh(); });
}

QList<MenuCommands::GoEntry> MenuCommands::goEntries() {
    QList<GoEntry> entries;
    for (const SectionShortcut& shortcut : sectionShortcuts()) {
        // Option+command+K belongs to "Search from Anywhere".
        entries << GoEntry{shortcut.section.title(),
                           shortcut.key == u"k"_s ? QKeySequence() : optionCommand(shortcut.key)};
    }
    return entries;
}

QAction* MenuCommands::add(QMenu* menu, const QString& title, const QKeySequence& shortcut, std::function<void()> run,
                           std::function<bool()> enabled) {
    QAction* action = menu->addAction(title);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::ApplicationShortcut);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    commands_ << Command{action, std::move(enabled)};
    return action;
}

void MenuCommands::populate(QMenuBar* bar) {
    NotificationCenter& center = NotificationCenter::defaultCenter();

    QMenu* app = bar->addMenu(u"Velmora"_s);
    add(app, u"Settings…"_s, QKeySequence(u"Ctrl+,"_s),
        [&center] { center.post(notifications::velmoraGoToSection, QVariant::fromValue(AppSection::settings)); });
    add(app, u"Check for Updates…"_s, {}, [this] { o_.updates.checkForUpdates(); },
        [] { return UpdateController::isConfigured(); });
    app->addSeparator();
    add(app, u"Quit Velmora"_s, QKeySequence(u"Ctrl+Q"_s), [] { QCoreApplication::quit(); });

    QMenu* file = bar->addMenu(u"File"_s);
    CaptureCoordinator& capture = o_.capture;
    add(file, u"New Task"_s, QKeySequence(u"Ctrl+N"_s),
        [&capture] {
            CapturePanelController& panel = capture.controller();
            if (panel.isPanelVisible()) {
                panel.hide();
            } else {
                panel.show();
            }
        },
        [&capture] { return capture.isReady(); });
    add(file, u"Quick Capture from anywhere"_s, optionCommand(u"U"_s), [&capture] { capture.activate(); },
        [&capture] { return capture.isReady(); });
    SearchPanelCoordinator& search = o_.searchPanel;
    add(file, u"Search from Anywhere"_s, optionCommand(u"K"_s), [&search] { search.toggle(); },
        [&search] { return search.isReady(); });

    QMenu* view = bar->addMenu(u"View"_s);
    QMenu* appearance = view->addMenu(u"Appearance"_s);
    auto* group = new QActionGroup(appearance);
    const QList<std::pair<QString, QString>> choices{{u"Light"_s, u"light"_s}, {u"Dark"_s, u"dark"_s}, {u"System"_s, u"system"_s}};
    for (const auto& [label, stored] : choices) {
        QAction* item = appearance->addAction(label);
        item->setCheckable(true);
        item->setData(stored);
        group->addAction(item);
        connect(item, &QAction::triggered, this, [this, stored] { o_.defaults.setValue(u"appearance"_s, stored); });
        appearanceItems_ << item;
    }
    nightHours_ = view->addAction(u"Show Hours Before 6:00"_s);
    nightHours_->setCheckable(true);
    nightHours_->setShortcut(optionCommand(u"N"_s));
    nightHours_->setShortcutContext(Qt::ApplicationShortcut);
    connect(nightHours_, &QAction::triggered, this, [this] {
        o_.defaults.setValue(u"calendarShowsNightHours"_s, !o_.defaults.boolean(u"calendarShowsNightHours"_s));
    });
    AppEnvironment& environment = o_.environment;
    add(view, u"Refresh"_s, QKeySequence(u"Ctrl+R"_s), [&environment] { environment.realtime().resync(); });

    QMenu* window = bar->addMenu(u"Window"_s);
    FocusOverlayController& overlay = o_.focusOverlay;
    add(window, u"Show the Coach"_s, {}, [&overlay] { overlay.showCoach(); }, [&overlay] { return overlay.canShowCoach(); });
    add(window, u"Plan Today with the Coach"_s, {}, [&overlay] { overlay.openPlanning(0); },
        [&overlay] { return overlay.canPlan(); });
    add(window, u"Plan the Week with the Coach"_s, {}, [&overlay] { overlay.openPlanning(1); },
        [&overlay] { return overlay.canPlan(); });
    window->addSeparator();

    QMenu* go = bar->addMenu(u"Go"_s);
    const QList<GoEntry> entries = goEntries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const AppSection section = sectionShortcuts().at(i).section;
        add(go, entries[i].title, entries[i].shortcut,
            [&center, section] { center.post(notifications::velmoraGoToSection, QVariant::fromValue(section)); });
    }
    go->addSeparator();
    add(go, u"Work or Team"_s, optionCommand(u"X"_s), [&center] { center.post(notifications::velmoraToggleWorkTeam); },
        [] { return WorkTeamMenuState::shared().isAvailable(); });

    refresh();
}

void MenuCommands::refresh() {
    for (const Command& command : std::as_const(commands_)) {
        if (command.action) command.action->setEnabled(!command.enabled || command.enabled());
    }
    if (nightHours_) nightHours_->setChecked(o_.defaults.boolean(u"calendarShowsNightHours"_s));
    const QString chosen = o_.defaults.string(u"appearance"_s).value_or(u"light"_s);
    for (const auto& item : std::as_const(appearanceItems_)) {
        if (item) item->setChecked(item->data().toString() == chosen);
    }
}

QAction* MenuCommands::action(const QString& title) const {
    for (const Command& command : commands_) {
        if (command.action && command.action->text() == title) return command.action;
    }
    if (nightHours_ && nightHours_->text() == title) return nightHours_;
    for (const auto& item : appearanceItems_) {
        if (item && item->text() == title) return item;
    }
    return nullptr;
}

}  // namespace velmora
