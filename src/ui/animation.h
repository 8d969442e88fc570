#pragma once
// Motion. One AnimationDriver runs every animation of the app: it ticks on the injectable clock
// (so a test moves a TestClock instead of waiting), and when reduce motion is on it jumps every
// animation to its end at once. Controls never own timers for motion; they keep an
// `AnimatedValue` and read it while painting:
//
//   AnimatedValue disc_{this, 0};                         // repaints `this` on every frame
//   disc_.animateTo(1, Transition::spring(0.22, 0.55));   // response 0.22 s, damping 0.55
//   disc_.animateTo(0, Transition::easeOut(220ms).delayed(80ms));
//   … in paintEvent: painter.setOpacity(disc_.value());
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace velmora {

class Clock;

// A timing curve from 0 to 1: cubic Bézier (the CSS kind, control points (x1, y1), (x2, y2)),
// or a spring with a response (seconds per oscillation) and a damping fraction, which may
// overshoot and settles by itself.
struct Curve {
    enum class Kind { linear, bezier, spring };
    Kind kind = Kind::linear;
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;
    double response = 0.5, damping = 1;

    static constexpr Curve linear() { return {}; }
    static constexpr Curve bezier(double x1, double y1, double x2, double y2) {
        return {Kind::bezier, x1, y1, x2, y2};
    }
    static constexpr Curve easeOut() { return bezier(0, 0, 0.58, 1); }
    static constexpr Curve easeIn() { return bezier(0.42, 0, 1, 1); }
    static constexpr Curve easeInOut() { return bezier(0.42, 0, 0.58, 1); }
    static constexpr Curve spring(double response, double dampingFraction) {
        return {Kind::spring, 0, 0, 1, 1, response, dampingFraction};
    }

    // The curve at `t`: for Bézier and linear curves t is the fraction of the duration (0…1);
    // for springs t is seconds since the start.
    double value(double t) const;
    // How long a spring takes to come to rest (within a thousandth of its target).
    std::chrono::milliseconds springSettleTime() const;
};

struct Transition {
    Curve curve;
    std::chrono::milliseconds duration{0};  // for springs: how long until it settles
    std::chrono::milliseconds delay{0};

    static Transition easeOut(std::chrono::milliseconds d) { return {Curve::easeOut(), d}; }
    static Transition easeInOut(std::chrono::milliseconds d) { return {Curve::easeInOut(), d}; }
    static Transition linear(std::chrono::milliseconds d) { return {Curve::linear(), d}; }
    static Transition bezier(double x1, double y1, double x2, double y2, std::chrono::milliseconds d) {
        return {Curve::bezier(x1, y1, x2, y2), d};
    }
    static Transition spring(double response, double dampingFraction) {
        const Curve c = Curve::spring(response, dampingFraction);
        return {c, c.springSettleTime()};
    }
    static Transition none() { return {}; }
    Transition delayed(std::chrono::milliseconds by) const {
        Transition t = *this;
        t.delay = by;
        return t;
    }

    // The eased progress at `elapsed` since the start (delay included), 0 before, 1 after.
    double progressAt(std::chrono::milliseconds elapsed) const;
    std::chrono::milliseconds totalTime() const { return delay + duration; }
};

class AnimationDriver : public QObject {
    Q_OBJECT
public:
    using FrameHandler = std::function<void(double progress)>;
    using Id = quint64;

    static AnimationDriver& shared();

    // Calls `onFrame` with the eased progress on every tick until the transition ends (with 1),
    // then `onFinished`. Nothing is called once `context` is destroyed. With reduce motion (or
    // a transition of no length) `onFrame(1)` and `onFinished` run before this returns.
    Id start(const Transition& transition, QObject* context, FrameHandler onFrame, std::function<void()> onFinished = {});
    // Calls `onFrame` on every tick until cancelled, for ambient motion that reads the clock
    // itself (a spinner, a drifting backdrop). Nothing starts with reduce motion: the caller
    // shows a still frame then, and the id is inactive.
    Id startFrames(QObject* context, std::function<void()> onFrame);
    // Stops an animation where it is; its handlers are not called again.
    void cancel(Id id);

    bool isActive(Id id) const;
    int activeCount() const;
    // Frame interval of the tick loop.
    static constexpr std::chrono::milliseconds frameInterval{16};

    // Advances every animation to the clock's current time (the tick loop calls it).
    void tick();

    // Reduce motion: read from the theme unless a test sets it.
    bool reduceMotion() const;
    void setReduceMotionOverride(std::optional<bool> reduce);

private:
    struct Running {
        Id id;
        Transition transition;
        QPointer<QObject> context;
        bool hasContext;
        FrameHandler onFrame;
        std::function<void()> onFinished;
        std::chrono::milliseconds startedAt;
        bool endless = false;
        std::function<void()> onTick;
    };
    void ensureLoop();

    std::vector<Running> running_;
    Id nextId_ = 1;
    Clock* loopClock_ = nullptr;
    quint64 loopGeneration_ = 0;  // 0: no loop runs
    quint64 loopCounter_ = 0;
    std::optional<bool> reduceMotionOverride_;
};

// A number a view paints with, moved by the shared driver; every change repaints the owner.
class AnimatedValue {
public:
    AnimatedValue(QWidget* owner, double initial);
    ~AnimatedValue();
    AnimatedValue(const AnimatedValue&) = delete;
    AnimatedValue& operator=(const AnimatedValue&) = delete;

    double value() const { return value_; }
    double target() const { return target_; }
    bool isAnimating() const;

    // Animates from the current value (an animation under way is replaced from where it is).
    void animateTo(double target, const Transition& transition, std::function<void()> onFinished = {});
    // Jumps without animation.
    void set(double value);
    // Also called with every new value (after the owner's repaint is asked for).
    void setOnChange(std::function<void(double)> onChange) { onChange_ = std::move(onChange); }

private:
    void changed();

    QPointer<QWidget> owner_;
    std::function<void(double)> onChange_;
    double value_;
    double target_;
    AnimationDriver::Id running_ = 0;
};

}  // namespace velmora
