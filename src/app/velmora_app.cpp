#include "app/velmora_app.h"

#include "app/main_window_host.h"
#include "shell/hand_offs.h"

#include <QApplication>
#include <QMainWindow>
#include <QEvent>
#include <QMenuBar>

#include "app/app_delegate.h"
#include "app/app_shortcuts.h"
#include "app/intents_service.h"
#include "app/app_environment.h"
#include "app/capture_coordinator.h"
#include "app/menu_commands.h"
#include "app/neighbours/shell_services.h"
#include "app/neighbours/shell_views.h"
#include "app/root_view.h"
#include "app/session_store.h"
#include "app/window_session_wiring.h"
#include "sync/today_store.h"
#include "sync/workspace_store.h"
#include "backend/functions_invoker.h"
#include "foundation/user_defaults.h"
#include "platform/app_fonts.h"
#include "platform/single_instance.h"
#include "platform/theme_service.h"
#include "platform/web_sign_in_session.h"
#include "ui/theme.h"

namespace velmora {
using namespace Qt::StringLiterals;

VelmoraApp::VelmoraApp(UserDefaults& defaults, const AppEnvironmentOptions* environmentOptions, QObject* parent)
    : QObject(parent), defaults_(defaults) {
    appDelegate_ = std::make_unique<AppDelegate>();
    AppEnvironmentOptions options = environmentOptions ? *environmentOptions : AppEnvironmentOptions{};
    if (!options.defaults) options.defaults = &defaults;
    if (options.client) {
        environment_ = std::make_unique<AppEnvironment>(Repositories::on(*options.client),
                                                        std::make_shared<FunctionsInvoker>(*options.client), options);
    } else {
        environment_ = std::make_unique<AppEnvironment>(Repositories::live(), std::make_shared<FunctionsInvoker>(), options);
    }
    capture_ = std::make_unique<CaptureCoordinator>(nullptr, nullptr, &defaults);
    inspector_ = std::make_unique<TaskInspector>();
    searchPanel_ = std::make_unique<SearchPanelCoordinator>();
    updates_ = std::make_unique<UpdateController>(defaults);
    // A waiting update goes in as the app quits; a build without a feed does nothing here.
    connect(qApp, &QCoreApplication::aboutToQuit, updates_.get(), [updates = updates_.get()] { updates->installAtQuit(); });
    updates_->checkForUpdates();
    focusOverlay_ = std::make_unique<FocusOverlayController>();
    callFlyby_ = std::make_unique<CallFlybyCoordinator>(new CallFlybyController, new CallPerchController(defaults));

    // Nobody signed in has no workspace: the workspace store forgets the list at sign-out.
    connect(&environment_->session(), &SessionStore::phaseChanged, this, [this] {
        if (environment_->session().phase().kind == SessionStore::Phase::Kind::signedOut)
            environment_->workspace().reset();
    });
}

VelmoraApp::~VelmoraApp() {
    delete wiring_;
    delete mainWindow_;
    tray_.reset();
    delete trayPanel_;
}

QString VelmoraApp::appearance() const { return defaults_.string(u"appearance"_s).value_or(u"light"_s); }
bool VelmoraApp::showsNightHours() const { return defaults_.valueAs<bool>(u"calendarShowsNightHours"_s).value_or(false); }
bool VelmoraApp::menuBarShowsTitle() const { return defaults_.valueAs<bool>(u"menuBar.showTitle"_s).value_or(true); }
bool VelmoraApp::focusSoundEnabled() const { return defaults_.valueAs<bool>(u"focus.sound.enabled"_s).value_or(false); }
QString VelmoraApp::focusSoundKind() const { return defaults_.string(u"focus.sound"_s).value_or(u"flow"_s); }

AppearancePreference VelmoraApp::appearanceFromText(const QString& text) {
    return ThemeService::preferenceFromText(text);
}

void VelmoraApp::applyAppearance() {
    // The kit's theme follows the service: a changed scheme swaps the palette and repaints.
    Theme::shared();
    ThemeService::shared().setPreference(appearanceFromText(appearance()));
}

void VelmoraApp::launch(SingleInstance* instance) {
    installAppFont();

    auto* window = new QMainWindow;
    window->setWindowTitle(QString());
    mainWindow_ = window;
    filteredWindow_ = window;
    rootView_ = new RootView(*environment_, defaults_, window);
    rootView_->setMainWindowFactory([this](QWidget* parent) {
        return makeMainWindow(*environment_, {*inspector_, defaults_, capture_.get(), updates_.get()}, parent);
    });
    window->setCentralWidget(rootView_);
    menus_ = new MenuCommands({*environment_, *capture_, *searchPanel_, *updates_, *focusOverlay_, defaults_}, window);
    menus_->populate(window->menuBar());
    wiring_ = new WindowSessionWiring(
        {*environment_, *capture_, *inspector_, *searchPanel_, *updates_, *focusOverlay_, *callFlyby_, defaults_});
    wiring_->applyAppearance = [this] { applyAppearance(); };
    window->resize(RootView::idealSize);

    tray_ = std::make_unique<MenuBarExtra>();
    auto* panel = new MenuBarPanel;
    trayPanel_ = panel;
    tray_->setPanel(panel);
    connect(panel, &MenuBarPanel::openRequested, this, [this] {
        if (!mainWindow_) return;
        if (trayPanel_) trayPanel_->hide();
        mainWindow_->show();
        mainWindow_->raise();
        mainWindow_->activateWindow();
    });
    connect(panel, &MenuBarPanel::quitRequested, qApp, &QCoreApplication::quit);
    // A main window closed to the tray comes back when something asks for it.
    setMainWindowRebuilder([this] {
        if (!mainWindow_) return;
        mainWindow_->show();
        mainWindow_->raise();
        mainWindow_->activateWindow();
    });

    // The label follows its inputs.
    AppEnvironment& env = *environment_;
    connect(&env.today(), &TodayStore::snapshotChanged, this, &VelmoraApp::refreshLabel);
    connect(&env.today(), &TodayStore::nowChanged, this, &VelmoraApp::refreshLabel);
    connect(&env.callPresence(), &CallPresence::isInCallChanged, this, &VelmoraApp::refreshLabel);
    connect(&env.focus(), &FocusSession::stateChanged, this, &VelmoraApp::refreshLabel);
    connect(updates_.get(), &UpdateController::pendingChanged, this, &VelmoraApp::refreshLabel);
    defaults_.observe(u"menuBar.showTitle"_s, this, [this] { refreshLabel(); });
    refreshLabel();

    window->installEventFilter(this);
    window->show();
    wiring_->attach();
    tray_->show();

    appDelegate_->applicationDidFinishLaunching(instance);
    if (instance) connect(instance, &SingleInstance::requestReceived, this, &VelmoraApp::open);

    // The intents answer on the bus the instance holds its name on; shortcuts come either way.
    intents_ = std::make_unique<IntentsService>(defaults_);
    shortcuts_ = std::make_unique<AppShortcuts>();
    if (instance) {
        if (instance->activeTransport() == SingleInstance::Transport::dbus) intents_->registerOn(instance->bus());
        connect(instance, &SingleInstance::shortcutRequested, this, &VelmoraApp::runShortcut);
    }
}

void VelmoraApp::runShortcut(const QString& name) {
    if (shortcuts_) shortcuts_->run(name);
}

bool VelmoraApp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == filteredWindow_ && wiring_ && !event->spontaneous()) {
        if (event->type() == QEvent::Show) wiring_->attach();
        if (event->type() == QEvent::Hide) wiring_->detach();
    }
    return QObject::eventFilter(watched, event);
}

void VelmoraApp::open(const LaunchRequest& request) {
    for (const QUrl& url : request.urls) {
        // The browser sign-in's redirect comes back as an app link too.
        if (WebSignInSession::shared().handleUrl(url)) continue;
        if (wiring_) wiring_->openUrl(url);
    }
    QList<QUrl> files;
    for (const QString& path : request.files) files << QUrl::fromLocalFile(path);
    appDelegate_->openUrls(files);
    if (request.isEmpty() && mainWindow_) {
        mainWindow_->show();
        mainWindow_->raise();
        mainWindow_->activateWindow();
    }
}

MenuBarLabel VelmoraApp::menuBarLabel(const LabelInputs& in) {
    static const WidgetSnapshot empty;
    const WidgetSnapshot& snapshot = in.snapshot ? *in.snapshot : empty;
    MenuBarLabel label;
    label.symbol = MenuBarPanel::statusSymbol(snapshot, in.now, in.inCall, in.focusActive);
    if (in.showsTitle) label.title = MenuBarPanel::statusTitle(snapshot, in.now, in.inCall);
    label.badge = in.pendingUpdateSince && in.pendingUpdateSince->secsTo(in.now) >= updateBadgeDelaySeconds && !in.inCall &&
                  !in.focusRunningOrOvertime;
    return label;
}

QString VelmoraApp::iconNameForSymbol(const QString& symbol) {
    static const QHash<QString, QString> icons{
        {u"waveform"_s, u"audio-input-microphone"_s},
        {u"timer"_s, u"appointment-soon"_s},
        {u"circle.inset.filled"_s, u"media-record"_s},
        {u"circle"_s, u"velmora"_s},
        {u"arrow.down.circle.fill"_s, u"software-update-available"_s},
    };
    return icons.value(symbol, symbol);
}

void VelmoraApp::refreshLabel() {
    if (!tray_) return;
    AppEnvironment& env = *environment_;
    const FocusSession::State state = env.focus().state();
    LabelInputs inputs;
    inputs.inCall = env.callPresence().isInCall();
    inputs.showsTitle = menuBarShowsTitle();
    inputs.snapshot = &env.today().snapshot();
    inputs.now = env.today().now();
    if (updates_->pending()) inputs.pendingUpdateSince = updates_->pending()->since;
    inputs.focusRunningOrOvertime = state == FocusSession::State::running || state == FocusSession::State::overtime;
    inputs.focusActive = state != FocusSession::State::idle;
    MenuBarLabel label = menuBarLabel(inputs);
    label.symbol = iconNameForSymbol(label.symbol);
    tray_->setLabel(label);
}

}  // namespace velmora
