#pragma once
// The app's menus: the application menu (Settings…, Check for Updates…), File (New Task, Quick
// Capture from anywhere, Search from Anywhere), View (Appearance, Show Hours Before 6:00,
// Refresh), Window (the coach) and Go (one item per section shortcut, then Work or Team).
// Commands call the app's long-lived objects or post a notification the main window answers;
// their enabled states follow the flags they depend on.
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace velmora {

class AppEnvironment;
class CaptureCoordinator;
class FocusOverlayController;
class SearchPanelCoordinator;
class UpdateController;
class UserDefaults;

class MenuCommands : public QObject {
    Q_OBJECT
public:
    struct Objects {
        AppEnvironment& environment;
        CaptureCoordinator& capture;
        SearchPanelCoordinator& searchPanel;
        UpdateController& updates;
        FocusOverlayController& focusOverlay;
        UserDefaults& defaults;
    };

    explicit MenuCommands(Objects objects, QObject* parent = nullptr);

    // Adds the menus to the bar.
    void populate(QMenuBar* bar);
    // Re-reads every command's enabled state (and the checked settings).
    void refresh();

    // The action with this title (its menu's text without mnemonics), for tests and the tray.
    QAction* action(const QString& title) const;

    struct GoEntry {
        QString title;
        QKeySequence shortcut;  // empty for Knowledge
    };
    static QList<GoEntry> goEntries();

private:
    struct Command {
        QPointer<QAction> action;
        std::function<bool()> enabled;
    };
    QAction* add(QMenu* menu, const QString& title, const QKeySequence& shortcut, std::function<void()> run,
                 std::function<bool()> enabled = {});

    Objects o_;
    QList<Command> commands_;
    QPointer<QAction> nightHours_;
    QList<QPointer<QAction>> appearanceItems_;
};

}  // namespace velmora
