#include "ui/animation.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "foundation/clock.h"
#include "ui/theme.h"

namespace velmora {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// x(t) or y(t) of a cubic Bézier from 0 to 1 with control values a and b.
double bezierAt(double a, double b, double t) {
    const double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}

double bezierSlope(double a, double b, double t) {
    const double u = 1 - t;
    return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
}

// The curve parameter whose x is `x`: Newton steps, then bisection where they stall.
double solveBezierX(double x1, double x2, double x) {
    double t = x;
    for (int i = 0; i < 8; ++i) {
        const double err = bezierAt(x1, x2, t) - x;
        if (std::abs(err) < 1e-7) return t;
        const double slope = bezierSlope(x1, x2, t);
        if (std::abs(slope) < 1e-6) break;
        t -= err / slope;
    }
    double lo = 0, hi = 1;
    t = x;
    for (int i = 0; i < 40; ++i) {
        const double v = bezierAt(x1, x2, t);
        if (std::abs(v - x) < 1e-7) break;
        if (v < x) lo = t;
        else hi = t;
        t = (lo + hi) / 2;
    }
    return t;
}

// A damped spring released at 0 towards 1, as position over seconds.
double springAt(double response, double zeta, double t) {
    const double w0 = kTwoPi / std::max(response, 1e-3);
    if (zeta < 1) {
        const double wd = w0 * std::sqrt(1 - zeta * zeta);
        return 1 - std::exp(-zeta * w0 * t) * (std::cos(wd * t) + zeta * w0 / wd * std::sin(wd * t));
    }
    if (zeta == 1) return 1 - std::exp(-w0 * t) * (1 + w0 * t);
    const double s = w0 * std::sqrt(zeta * zeta - 1);
    const double r1 = -zeta * w0 + s, r2 = -zeta * w0 - s;
    // x(0) = 0 and x'(0) = 0.
    const double c2 = r1 / (r2 - r1), c1 = -1 - c2;
    return 1 + c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
}

}  // namespace

double Curve::value(double t) const {
    switch (kind) {
    case Kind::linear: return std::clamp(t, 0.0, 1.0);
    case Kind::bezier:
        if (t <= 0) return 0;
        if (t >= 1) return 1;
        return bezierAt(y1, y2, solveBezierX(x1, x2, t));
    case Kind::spring: return t <= 0 ? 0 : springAt(response, damping, t);
    }
    return t;
}

std::chrono::milliseconds Curve::springSettleTime() const {
    if (kind != Kind::spring) return std::chrono::milliseconds(0);
    // Walk forward until the spring stays within a thousandth of its target for a tenth of a second.
    const double step = 0.004;
    double quietSince = -1;
    for (double t = 0; t < 10; t += step) {
        if (std::abs(1 - value(t)) < 1e-3) {
            if (quietSince < 0) quietSince = t;
            if (t - quietSince > 0.1) return std::chrono::milliseconds(std::lround(quietSince * 1000));
        } else {
            quietSince = -1;
        }
    }
    return std::chrono::milliseconds(10000);
}

double Transition::progressAt(std::chrono::milliseconds elapsed) const {
    const auto since = elapsed - delay;
    if (since.count() <= 0) return 0;
    if (since >= duration) return 1;
    if (curve.kind == Curve::Kind::spring) return curve.value(since.count() / 1000.0);
    return curve.value(double(since.count()) / double(duration.count()));
}

AnimationDriver& AnimationDriver::shared() {
    static auto* driver = new AnimationDriver;
    if (!driver->parent() && QCoreApplication::instance()) driver->setParent(QCoreApplication::instance());
    return *driver;
}

bool AnimationDriver::reduceMotion() const {
    if (reduceMotionOverride_) return *reduceMotionOverride_;
    return Theme::shared().reduceMotion();
}

void AnimationDriver::setReduceMotionOverride(std::optional<bool> reduce) { reduceMotionOverride_ = reduce; }

AnimationDriver::Id AnimationDriver::start(const Transition& transition, QObject* context, FrameHandler onFrame,
                                           std::function<void()> onFinished) {
    const Id id = nextId_++;
    if (reduceMotion() || transition.totalTime().count() <= 0) {
        if (onFrame) onFrame(1);
        if (onFinished) onFinished();
        return id;
    }
    running_.push_back({id, transition, QPointer<QObject>(context), context != nullptr, std::move(onFrame),
                        std::move(onFinished), Clock::system().monotonicNow()});
    ensureLoop();
    return id;
}

AnimationDriver::Id AnimationDriver::startFrames(QObject* context, std::function<void()> onFrame) {
    const Id id = nextId_++;
    if (reduceMotion()) return id;
    Running running{id, Transition::none(), QPointer<QObject>(context), context != nullptr, {}, {},
                    Clock::system().monotonicNow()};
    running.endless = true;
    running.onTick = std::move(onFrame);
    running_.push_back(std::move(running));
    ensureLoop();
    return id;
}

void AnimationDriver::cancel(Id id) {
    std::erase_if(running_, [id](const Running& r) { return r.id == id; });
}

bool AnimationDriver::isActive(Id id) const {
    return std::any_of(running_.begin(), running_.end(), [id](const Running& r) { return r.id == id; });
}

int AnimationDriver::activeCount() const { return int(running_.size()); }

void AnimationDriver::tick() {
    const auto now = Clock::system().monotonicNow();
    // Handlers may start or cancel animations: work on the ids present now.
    std::vector<Id> ids;
    ids.reserve(running_.size());
    for (const Running& r : running_) ids.push_back(r.id);
    for (Id id : ids) {
        auto it = std::find_if(running_.begin(), running_.end(), [id](const Running& r) { return r.id == id; });
        if (it == running_.end()) continue;
        if (it->hasContext && !it->context) {
            running_.erase(it);
            continue;
        }
        if (it->endless) {
            const auto onTick = it->onTick;
            if (onTick) onTick();
            continue;
        }
        const auto elapsed = now - it->startedAt;
        const bool done = elapsed >= it->transition.totalTime();
        const double progress = done ? 1.0 : it->transition.progressAt(elapsed);
        FrameHandler onFrame = it->onFrame;
        std::function<void()> onFinished = done ? it->onFinished : std::function<void()>();
        if (done) running_.erase(it);
        if (onFrame) onFrame(progress);
        if (onFinished) onFinished();
    }
}

namespace {
// One loop per clock: a test that installs its own clock gets a fresh loop on it, and a loop
// left waiting on a clock that is gone simply never wakes.
QCoro::Task<void> tickLoop(QPointer<AnimationDriver> driver, Clock* clock, quint64 generation, quint64* current) {
    while (driver && driver->activeCount() > 0) {
        co_await clock->sleepFor(AnimationDriver::frameInterval);
        if (!driver || *current != generation) co_return;
        driver->tick();
    }
    if (driver && *current == generation) *current = 0;
}
}  // namespace

void AnimationDriver::ensureLoop() {
    Clock* clock = &Clock::system();
    if (loopGeneration_ != 0 && loopClock_ == clock) return;
    loopClock_ = clock;
    loopGeneration_ = ++loopCounter_;
    tickLoop(QPointer<AnimationDriver>(this), clock, loopGeneration_, &loopGeneration_);
}

AnimatedValue::AnimatedValue(QWidget* owner, double initial) : owner_(owner), value_(initial), target_(initial) {}

AnimatedValue::~AnimatedValue() {
    if (running_) AnimationDriver::shared().cancel(running_);
}

bool AnimatedValue::isAnimating() const { return running_ && AnimationDriver::shared().isActive(running_); }

void AnimatedValue::animateTo(double target, const Transition& transition, std::function<void()> onFinished) {
    AnimationDriver& driver = AnimationDriver::shared();
    if (running_) driver.cancel(running_);
    running_ = 0;
    const double from = value_;
    target_ = target;
    const AnimationDriver::Id id = driver.start(
        transition, owner_.data(),
        [this, from, target](double progress) {
            value_ = from + (target - from) * progress;
            changed();
        },
        [this, onFinished = std::move(onFinished)] {
            running_ = 0;
            if (onFinished) onFinished();
        });
    if (driver.isActive(id)) running_ = id;
}

void AnimatedValue::set(double value) {
    if (running_) AnimationDriver::shared().cancel(running_);
    running_ = 0;
    value_ = target_ = value;
    changed();
}

void AnimatedValue::changed() {
    if (owner_) owner_->update();
    if (onChange_) onChange_(value_);
}

}  // namespace velmora
