#pragma once
// Running coroutines to their end inside a test or benchmark, failures included (QCoro's
// waitFor loses an exception thrown by the task and then waits forever).
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace velmora::test {

// Where a task started in the background got to.
template <class T>
struct Outcome {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};
template <>
struct Outcome<void> {
    bool done = false;
    std::exception_ptr error;
};

template <class T>
QCoro::Task<void> settleInto(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            out->value = co_await std::move(task);
        }
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}

// Starts a task and returns at its first wait; the outcome fills in when it ends.
template <class T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T>&& task) {
    auto out = std::make_shared<Outcome<T>>();
    settleInto(std::move(task), out);
    return out;
}

// Delivers everything already posted (queued signal connections, deferred deletes).
inline void drain() {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents();
        // Outside an event loop Qt delivers deferred deletes only when asked by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Runs a task to its end, rethrowing its failure. It must finish on events alone: a test clock
// nobody advances never wakes it.
template <class T>
T finish(QCoro::Task<T>&& task) {
    auto out = start(std::move(task));
    while (!out->done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (out->error) std::rethrow_exception(out->error);
    if constexpr (!std::is_void_v<T>) return std::move(*out->value);
}

// The same, under the name the request-shape tests use.
template <class T>
T run(QCoro::Task<T>&& task) {
    return finish(std::move(task));
}

// Runs the event loop until the condition holds or the deadline passes without it: replies from
// another process (the bus daemon, the local backend) arrive in their own time. Returns the
// condition.
template <class F>
bool runUntil(F done, std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
    if (done()) return true;
    QEventLoop loop;
    QTimer poll;
    poll.callOnTimeout([&] {
        if (done()) loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(deadline, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

}  // namespace velmora::test
