#include "app/window_sizing.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "foundation/user_defaults.h"

namespace velmora {

namespace {
constexpr double kMaxWidth = 1800, kMaxHeight = 1150;
constexpr double kFloorWidth = 1100, kFloorHeight = 720;

std::optional<QRectF> roomOf(const QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    return QRectF(screen->availableGeometry());
}
}  // namespace

QRectF defaultFrame(const std::optional<QRectF>& room) {
    const QRectF r = room.value_or(QRectF(0, 0, kMaxWidth, kMaxHeight));
    const double width = std::min(r.width() * 0.92, kMaxWidth);
    const double height = std::min(r.height() * 0.92, kMaxHeight);
    return QRectF(r.x() + (r.width() - width) / 2, r.y() + (r.height() - height) / 2, width, height);
}

QRectF fittedFrame(const QRectF& frame, const QRectF& room) {
    const double width = std::min(frame.width(), room.width());
    const double height = std::min(frame.height(), room.height());
    double x = std::max(frame.x(), room.x());
    if (x > room.x() + room.width() - width) x = room.x() + room.width() - width;
    double y = std::max(frame.y(), room.y());
    if (y + height > room.y() + room.height()) y = room.y() + room.height() - height;
    return QRectF(x, y, width, height);
}

QSizeF floorSize(const QRectF& room, double titleBarHeight) {
    const double width = std::min(room.width(), kFloorWidth);
    double height = titleBarHeight > 0 ? room.height() - titleBarHeight : room.height();
    height = std::clamp(height, 0.0, kFloorHeight);
    return QSizeF(width, height);
}

DefaultWindowSize::DefaultWindowSize(QWidget* window, UserDefaults& defaults) : QObject(window), window_(window) {
    if (!window || defaults.boolean(QLatin1StringView(appliedKey))) return;
    // Recorded before the frame is applied, so a window that closes first never gets it later.
    defaults.setValue(QLatin1StringView(appliedKey), true);
    QTimer::singleShot(300, this, &DefaultWindowSize::apply);
}

void DefaultWindowSize::apply() {
    if (!window_) return;
    window_->setGeometry(defaultFrame(roomOf(window_)).toRect());
}

WindowFitsScreen::WindowFitsScreen(QWidget* window, std::function<void(QSizeF)> onFloor)
    : QObject(window), window_(window), onFloor_(std::move(onFloor)) {
    if (!window) return;
    auto recheck = [this] { check(true); };
    connect(qGuiApp, &QGuiApplication::screenAdded, this, recheck);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, recheck);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, recheck);
    window->winId();  // makes the native window, so its screen changes can be followed
    if (QWindow* handle = window->windowHandle()) {
        connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
            watchScreen(screen);
            check(true);
        });
        watchScreen(handle->screen());
    }
    QTimer::singleShot(500, this, [this] { check(false); });
}

void WindowFitsScreen::watchScreen(QScreen* screen) {
    if (watchedScreen_) disconnect(watchedScreen_, nullptr, this, nullptr);
    watchedScreen_ = screen;
    if (screen) connect(screen, &QScreen::availableGeometryChanged, this, [this] { check(true); });
}

void WindowFitsScreen::check(bool onlyIfChanged) {
    if (!window_) return;
    QScreen* screen = window_->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    checkAgainst(QRectF(screen->availableGeometry()), screen->name(), onlyIfChanged);
}

void WindowFitsScreen::checkAgainst(const QRectF& room, const QString& screenName, bool onlyIfChanged) {
    if (!window_ || window_->isFullScreen()) return;
    const bool sameRoom = lastRoom_ && *lastRoom_ == room && lastScreen_ == screenName;
    if (onlyIfChanged && sameRoom) return;
    if (!sameRoom) askedFor_.reset();
    lastRoom_ = room;
    lastScreen_ = screenName;

    const double titleBar = window_->frameGeometry().height() - window_->geometry().height();
    const QSizeF floor = floorSize(room, titleBar);
    if (!lastFloor_ || *lastFloor_ != floor) {
        lastFloor_ = floor;
        if (onFloor_) onFloor_(floor);
    }
    QPointer<WindowFitsScreen> self(this);
    QTimer::singleShot(0, this, [self, room] {
        if (self) self->fitWindow(room);
    });
}

void WindowFitsScreen::fitWindow(const QRectF& room) {
    if (!window_) return;
    const QRectF current(window_->geometry());
    const QRectF target = fittedFrame(current, room);
    if (target == current) return;
    // One frame is asked for at most once per room and screen, so a window that refuses it is
    // not pushed again and again.
    if (askedFor_ && *askedFor_ == target) return;
    askedFor_ = target;
    window_->setGeometry(target.toRect());
}

}  // namespace velmora
