#pragma once
// The application: creates the app-lifetime objects once, in a fixed order (delegate, root
// environment, capture coordinator, task inspector, search panel, updates, focus overlay, call
// fly-by), then the two scenes: the main window with its menus and root view, and the tray item
// with its panel and live label. It applies the appearance choice and routes what other launches
// hand over (app links to the window, files to the delegate).
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

#include <QMainWindow>

#include "app/menu_commands.h"
#include "app/neighbours/shell_views.h"
#include "app/root_view.h"
#include "app/window_session_wiring.h"
#include "platform/menu_bar_extra.h"



namespace velmora {

class AppDelegate;
class AppEnvironment;
class AppShortcuts;
class IntentsService;
class CallFlybyCoordinator;
class CaptureCoordinator;
class FocusOverlayController;
class MenuBarPanel;
class MenuCommands;
class RootView;
class SearchPanelCoordinator;
class SingleInstance;
class TaskInspector;
class UpdateController;
class UserDefaults;
class WindowSessionWiring;
struct AppEnvironmentOptions;
struct LaunchRequest;
struct WidgetSnapshot;
enum class AppearancePreference;

class VelmoraApp : public QObject {
    Q_OBJECT
public:
    // Builds the objects; shows nothing yet. `environmentOptions` lets tests give their client.
    explicit VelmoraApp(UserDefaults& defaults, const AppEnvironmentOptions* environmentOptions = nullptr,
                        QObject* parent = nullptr);
    ~VelmoraApp() override;

    AppDelegate& appDelegate() const { return *appDelegate_; }
    AppEnvironment& environment() const { return *environment_; }
    CaptureCoordinator& capture() const { return *capture_; }
    TaskInspector& inspector() const { return *inspector_; }
    SearchPanelCoordinator& searchPanel() const { return *searchPanel_; }
    UpdateController& updates() const { return *updates_; }
    FocusOverlayController& focusOverlay() const { return *focusOverlay_; }
    CallFlybyCoordinator& callFlyby() const { return *callFlyby_; }

    // The five settings.
    QString appearance() const;
    bool showsNightHours() const;
    bool menuBarShowsTitle() const;
    bool focusSoundEnabled() const;
    QString focusSoundKind() const;

    // "light" and "dark" as written; any other text follows the desktop.
    static AppearancePreference appearanceFromText(const QString& text);

    // Opens the main window and the tray item, and runs the delegate's launch step.
    void launch(SingleInstance* instance = nullptr);
    QMainWindow* mainWindow() const { return mainWindow_; }
    RootView* rootView() const { return rootView_; }
    MenuCommands* menus() const { return menus_; }
    WindowSessionWiring* wiring() const { return wiring_; }

    // What a launch or a later launch asks to open.
    void open(const LaunchRequest& request);
    // A desktop entry's shortcut ("--shortcut=NAME"); unknown names do nothing.
    void runShortcut(const QString& name);
    IntentsService* intents() const { return intents_.get(); }

    struct LabelInputs {
        bool inCall = false;
        bool showsTitle = true;
        const WidgetSnapshot* snapshot = nullptr;
        QDateTime now;
        std::optional<QDateTime> pendingUpdateSince;
        bool focusRunningOrOvertime = false;
        bool focusActive = false;
    };
    static MenuBarLabel menuBarLabel(const LabelInputs& inputs);
    // The freedesktop icon for a symbol name of the label.
    static QString iconNameForSymbol(const QString& symbol);
    static constexpr qint64 updateBadgeDelaySeconds = 259'200;

protected:
    // The window-level wiring lives while the main window is on screen.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyAppearance();
    void refreshLabel();

    UserDefaults& defaults_;
    std::unique_ptr<AppDelegate> appDelegate_;
    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<CaptureCoordinator> capture_;
    std::unique_ptr<TaskInspector> inspector_;
    std::unique_ptr<SearchPanelCoordinator> searchPanel_;
    std::unique_ptr<UpdateController> updates_;
    std::unique_ptr<FocusOverlayController> focusOverlay_;
    std::unique_ptr<CallFlybyCoordinator> callFlyby_;
    std::unique_ptr<IntentsService> intents_;
    std::unique_ptr<AppShortcuts> shortcuts_;

    QPointer<QMainWindow> mainWindow_;
    // The same window, compared by address alone: it still sends events while being destroyed,
    // when reading it through the QPointer as a QMainWindow is undefined.
    const QObject* filteredWindow_ = nullptr;
    QPointer<RootView> rootView_;
    QPointer<MenuCommands> menus_;
    QPointer<WindowSessionWiring> wiring_;
    std::unique_ptr<MenuBarExtra> tray_;
    QPointer<MenuBarPanel> trayPanel_;
};

}  // namespace velmora
