#pragma once
// Frame behaviour of the main window: a default frame sized to the screen, given once per
// installation, and a watcher that keeps the window inside its screen's available area and
// tells the root view the minimum content size that fits there.
//
// Geometry is in Qt's coordinates: logical pixels, origin top-left, y growing downwards.
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

class QScreen;
class QWidget;
class QWindow;

namespace velmora {

class UserDefaults;

// The default frame: 92 % of the room, at most 1800 × 1150, centred. Without a screen the
// room is 1800 × 1150 at the origin.
QRectF defaultFrame(const std::optional<QRectF>& room);

// The frame shrunk to fit the room, keeping its top edge unless that lies above the room's
// top, and slid sideways or down until it lies inside.
QRectF fittedFrame(const QRectF& frame, const QRectF& room);

// The minimum content size that fits a room: width at most 1100, height the room less the
// title bar, held to 0…720.
QSizeF floorSize(const QRectF& room, double titleBarHeight);

// Applies the default frame once per installation: the first window shown after the
// "window.defaultSize.applied.v2" setting was false gets it, 0.3 s after it appears.
class DefaultWindowSize final : public QObject {
    Q_OBJECT
public:
    DefaultWindowSize(QWidget* window, UserDefaults& defaults);
    static constexpr const char* appliedKey = "window.defaultSize.applied.v2";
    // Sets the default frame now (the delayed step, callable directly by tests).
    void apply();

private:
    QPointer<QWidget> window_;
};

// Keeps one top-level window inside its screen and reports the floor through `onFloor`.
class WindowFitsScreen final : public QObject {
    Q_OBJECT
public:
    explicit WindowFitsScreen(QWidget* window, std::function<void(QSizeF)> onFloor = {});
    void setOnFloor(std::function<void(QSizeF)> onFloor) { onFloor_ = std::move(onFloor); }

    // What a screen change or a layout change runs; `onlyIfChanged` skips work when neither
    // the room nor the screen moved since the last check.
    void check(bool onlyIfChanged);
    // For tests: check against a given room and screen name instead of the window's screen.
    void checkAgainst(const QRectF& room, const QString& screenName, bool onlyIfChanged);

private:
    void watchScreen(QScreen* screen);
    void fitWindow(const QRectF& room);

    QPointer<QWidget> window_;
    QPointer<QScreen> watchedScreen_;
    std::function<void(QSizeF)> onFloor_;
    std::optional<QRectF> lastRoom_;
    std::optional<QString> lastScreen_;
    std::optional<QSizeF> lastFloor_;
    std::optional<QRectF> askedFor_;
};

}  // namespace velmora
