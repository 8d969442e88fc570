#include "foundation/clock.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <coroutine>
#include <mutex>
#include <unordered_set>

namespace velmora {

// One-shot wake-up shared between a sleeping coroutine and whatever wakes it (the timer, a test
// clock's advance, a cancellation). Only the first fire resumes the coroutine.
class Clock::Wakeup {
public:
    std::coroutine_handle<> handle;
    bool fired = false;

    void fire() {
        if (fired) {
            return;
        }
        fired = true;
        if (handle) {
            std::exchange(handle, {}).resume();
        }
    }
};

namespace {

std::atomic<Clock*> installedClock{nullptr};

Clock& realClock() {
    static SystemClock clock;
    return clock;
}

// Every sleep still asleep, by its wake-up. A sleeper whose wake never comes (the process ends
// first, or the test clock it slept on went away) can be neither resumed nor destroyed safely
// under whoever awaits it. Listed here it stays reachable, so a sanitized build's leak check
// tells it apart from memory truly lost. Never destroyed: sleepers are still listed at exit.
class Asleep {
public:
    explicit Asleep(const void* wakeup) : wakeup_(wakeup) {
        const std::scoped_lock lock(list().mutex);
        list().wakeups.insert(wakeup_);
    }
    ~Asleep() {
        const std::scoped_lock lock(list().mutex);
        list().wakeups.erase(wakeup_);
    }
    Asleep(const Asleep&) = delete;
    Asleep& operator=(const Asleep&) = delete;

private:
    struct List {
        std::mutex mutex;
        std::unordered_set<const void*> wakeups;
    };
    static List& list() {
        static auto* all = new List;
        return *all;
    }
    const void* wakeup_;
};

template <typename W>
struct WakeupAwaiter {
    std::shared_ptr<W> wakeup;
    bool await_ready() const noexcept { return wakeup->fired; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { wakeup->handle = handle; }
    void await_resume() const noexcept {}
};

}  // namespace

void Clock::fire(const std::weak_ptr<Wakeup>& wakeup) {
    if (auto w = wakeup.lock()) {
        w->fire();
    }
}

bool Clock::isPending(const std::weak_ptr<Wakeup>& wakeup) {
    auto w = wakeup.lock();
    return w && !w->fired;
}

QCoro::Task<void> Clock::sleepFor(std::chrono::milliseconds duration, CancellationToken token) {
    token.throwIfCancelled();
    if (duration <= std::chrono::milliseconds::zero()) {
        co_return;
    }
    auto wakeup = std::make_shared<Wakeup>();
    const Asleep asleep(wakeup.get());
    std::weak_ptr<Wakeup> weak = wakeup;
    scheduleWake(duration, weak);
    // Cancellation may come from any thread and from inside other coroutines: the sleeper is
    // resumed later from its own thread's event loop, never inside cancel(). The anchor lives on
    // the sleeping thread; the registration goes before it does.
    QObject anchor;
    QPointer<QObject> guard(&anchor);
    auto registration = token.onCancel([weak, guard] {
        if (guard) {
            QMetaObject::invokeMethod(guard.data(), [weak] { fire(weak); }, Qt::QueuedConnection);
        }
    });
    co_await WakeupAwaiter<Wakeup>{wakeup};
    token.throwIfCancelled();
}

QCoro::Task<bool> Clock::sleepUnlessCancelled(std::chrono::milliseconds duration, CancellationToken token) {
    try {
        co_await sleepFor(duration, token);
    } catch (const CancelledError&) {
        co_return false;
    }
    co_return true;
}

Clock& Clock::system() {
    if (auto* clock = installedClock.load()) {
        return *clock;
    }
    return realClock();
}

void Clock::setSystem(Clock* clock) {
    installedClock.store(clock);
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTimeUtc();
}

std::chrono::milliseconds SystemClock::monotonicNow() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void SystemClock::scheduleWake(std::chrono::milliseconds duration, std::weak_ptr<Wakeup> wakeup) {
    // Precise: a coarse timer may fire up to 5% early, and callers count on at least the duration.
    QTimer::singleShot(duration, Qt::PreciseTimer, [wakeup = std::move(wakeup)] { fire(wakeup); });
}

TestClock::TestClock(QDateTime start) : wall_(start.toUTC()) {}

QDateTime TestClock::now() const {
    return wall_;
}

std::chrono::milliseconds TestClock::monotonicNow() const {
    return monotonic_;
}

void TestClock::set(const QDateTime& wallTime) {
    wall_ = wallTime.toUTC();
}

void TestClock::advance(std::chrono::milliseconds duration) {
    const auto target = monotonic_ + std::max(duration, std::chrono::milliseconds::zero());
    for (;;) {
        std::erase_if(sleepers_, [](const Sleeper& s) { return !isPending(s.wakeup); });
        // Sleepers woken here may start new sleeps; those that end by the target run too.
        auto next = std::min_element(sleepers_.begin(), sleepers_.end(), [](const Sleeper& a, const Sleeper& b) {
            return a.deadline != b.deadline ? a.deadline < b.deadline : a.order < b.order;
        });
        if (next == sleepers_.end() || next->deadline > target) {
            break;
        }
        const auto sleeper = std::move(*next);
        sleepers_.erase(next);
        wall_ = wall_.addMSecs((sleeper.deadline - monotonic_).count());
        monotonic_ = sleeper.deadline;
        fire(sleeper.wakeup);
    }
    wall_ = wall_.addMSecs((target - monotonic_).count());
    monotonic_ = target;
}

int TestClock::sleeperCount() const {
    return static_cast<int>(std::count_if(sleepers_.begin(), sleepers_.end(),
                                          [](const Sleeper& s) { return isPending(s.wakeup); }));
}

void TestClock::scheduleWake(std::chrono::milliseconds duration, std::weak_ptr<Wakeup> wakeup) {
    sleepers_.push_back({monotonic_ + duration, nextOrder_++, std::move(wakeup)});
}

ScopedClock::ScopedClock(Clock& clock) : previous_(installedClock.exchange(&clock)) {}

ScopedClock::~ScopedClock() {
    installedClock.store(previous_);
}

}  // namespace velmora
