#pragma once
// The injectable clock. Everything that needs "now", measures elapsed time or waits takes it
// from here, so tests set and advance time instead of sleeping.
#include "foundation/cancellation.h"

#include <QDateTime>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velmora {

class Clock {
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;                          // wall time, UTC
    virtual std::chrono::milliseconds monotonicNow() const = 0;  // never jumps; only differences mean anything

    // Suspends the calling coroutine for the duration on this clock. A duration of zero or less
    // returns at once. When the token is cancelled the sleep ends early with CancelledError,
    // resumed from the sleeping thread's event loop.
    QCoro::Task<void> sleepFor(std::chrono::milliseconds duration, CancellationToken token = CancellationToken());
    // The same sleep for loops and timers that simply stop when cancelled: false when the token
    // ended it early (or was already cancelled), true when the duration passed.
    QCoro::Task<bool> sleepUnlessCancelled(std::chrono::milliseconds duration, CancellationToken token);

    // The process clock: the real one unless a test installed another (setSystem, ScopedClock).
    static Clock& system();
    static void setSystem(Clock* clock);  // nullptr restores the real clock

protected:
    // The wake-up of one sleep: the first fire() resumes the sleeper; it is gone (expired) once
    // the sleep ended by any path.
    class Wakeup;
    // Arranges for wakeup->fire() on the calling thread once the duration has passed.
    virtual void scheduleWake(std::chrono::milliseconds duration, std::weak_ptr<Wakeup> wakeup) = 0;
    static void fire(const std::weak_ptr<Wakeup>& wakeup);
    static bool isPending(const std::weak_ptr<Wakeup>& wakeup);
};

// Wall time from the system, monotonic time from the steady clock, sleeps on Qt timers (needs an
// event loop on the sleeping thread).
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    std::chrono::milliseconds monotonicNow() const override;

protected:
    void scheduleWake(std::chrono::milliseconds duration, std::weak_ptr<Wakeup> wakeup) override;
};

// A clock that only moves when told to. advance() resumes, on the calling thread and before it
// returns, every sleeper whose deadline it passes, in deadline order (equal deadlines in the order
// they began); while a sleeper runs, now() reads its deadline.
class TestClock final : public Clock {
public:
    explicit TestClock(QDateTime start = QDateTime(QDate(2025, 1, 6), QTime(9, 0), Qt::UTC));

    QDateTime now() const override;
    std::chrono::milliseconds monotonicNow() const override;

    void set(const QDateTime& wallTime);  // moves wall time only (like the user changing the clock)
    void advance(std::chrono::milliseconds duration);  // moves wall and monotonic time together
    int sleeperCount() const;                          // sleepers still waiting

protected:
    void scheduleWake(std::chrono::milliseconds duration, std::weak_ptr<Wakeup> wakeup) override;

private:
    struct Sleeper {
        std::chrono::milliseconds deadline;
        quint64 order;
        std::weak_ptr<Wakeup> wakeup;
    };
    QDateTime wall_;
    std::chrono::milliseconds monotonic_{0};
    quint64 nextOrder_ = 0;
    std::vector<Sleeper> sleepers_;
};

// Installs a clock as the process clock for its lifetime, then restores the previous one.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace velmora
