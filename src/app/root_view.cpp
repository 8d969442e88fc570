#include "app/root_view.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "app/app_environment.h"
#include "app/login_view.h"
#include "app/main_window_host.h"
#include "shell/task_inspector.h"
#include "app/session_store.h"
#include "app/window_sizing.h"

namespace velmora {

RootView::~RootView() = default;

RootView::RootView(AppEnvironment& environment, UserDefaults& defaults, QWidget* parent)
    : QWidget(parent), environment_(environment), defaults_(defaults) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setMinimumSize(floor_.toSize());
    connect(&environment_.session(), &SessionStore::phaseChanged, this, &RootView::follow);
    follow();
}

void RootView::follow() {
    const SessionStore::Phase::Kind kind = environment_.session().phase().kind;
    const Screen next = kind == SessionStore::Phase::Kind::signedIn ? Screen::main
                        : kind == SessionStore::Phase::Kind::loading ? Screen::launch
                                                                     : Screen::signIn;
    if (current_ && next == screen_) return;
    screen_ = next;
    if (current_) {
        layout()->removeWidget(current_);
        current_->hide();
        current_->deleteLater();
    }
    QWidget* screen = nullptr;
    switch (next) {
    case Screen::main: screen = buildMainWindow(); break;
    case Screen::launch: screen = new LaunchScreen(this); break;
    case Screen::signIn: screen = new LoginView(environment_.session(), this); break;
    }
    current_ = screen;
    layout()->addWidget(screen);
    screen->show();

    // The signed-out screens draw under a barely-there title bar.
    if (next == Screen::main) {
        delete titleBar_;
    } else if (!titleBar_) {
        titleBar_ = new BarelyThereTitleBar(this);
        titleBar_->setGeometry(0, 0, 0, 0);
    }
    emit screenChanged(next);
}

QWidget* RootView::buildMainWindow() {
    if (makeMainWindow_) return makeMainWindow_(this);
    if (!ownInspector_) ownInspector_ = std::make_unique<TaskInspector>();
    return makeMainWindow(environment_, {*ownInspector_, defaults_}, this);
}

void RootView::setFloor(QSizeF floor) {
    floor_ = floor;
    setMinimumSize(floor.toSize());
}

void RootView::installWindowHelpers() {
    if (helpersInstalled_ || !window() || window() == this) return;
    helpersInstalled_ = true;
    QPointer<RootView> self(this);
    new WindowFitsScreen(window(), [self](QSizeF floor) {
        if (self) self->setFloor(floor);
    });
    new DefaultWindowSize(window(), defaults_);
}

void RootView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    installWindowHelpers();
    if (!shown_) appeared();
}

void RootView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) shown_ = false;
}

void RootView::appeared() {
    shown_ = true;
    environment_.session().start();
}

}  // namespace velmora
