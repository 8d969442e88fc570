#pragma once
// An ordered stream of values that one reader takes one at a time:
//
//   auto [writer, stream] = makeAsyncStream<AuthEvent>();
//   writer.push(event);                        // producer side, never blocks
//   for (;;) {                                 // reader side; none once the stream has ended
//       auto e = co_await stream.next();       // (never co_await inside a condition: g++ 12
//       if (!e) break;                         //  miscompiles it)
//   }
//
// The stream ends when the reader cancels it or drops it (the writer's pushes are then
// ignored), or when the writer closes it. Values still queued at the end are dropped.
#include <QObject>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <deque>
#include <memory>
#include <optional>
#include <utility>

namespace velmora {

namespace detail {
class StreamNotifier : public QObject {
    Q_OBJECT
signals:
    void changed();
};

template <class T>
struct StreamState {
    StreamNotifier notifier;  // the context the reader is woken on
    std::deque<T> items;
    bool closed = false;
    std::coroutine_handle<> reader;  // the reader waiting for a value, if one is
    bool wakePosted = false;

    // Resumes a waiting reader from the event loop, once however many values came meanwhile:
    // a signal awaiter would be resumed once per emission, the second time after its frame
    // has gone.
    void wake() {
        if (!reader || wakePosted) return;
        wakePosted = true;
        QMetaObject::invokeMethod(
            &notifier,
            [this] {
                wakePosted = false;
                if (const std::coroutine_handle<> waiting = std::exchange(reader, {})) waiting.resume();
            },
            Qt::QueuedConnection);
    }

    void close() {
        if (closed) return;
        closed = true;
        items.clear();
        emit notifier.changed();
        wake();
    }

    struct Arrival {
        StreamState* state;
        bool await_ready() const noexcept { return !state->items.empty() || state->closed; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { state->reader = waiting; }
        void await_resume() const noexcept {}
    };
};
}  // namespace detail

template <class T>
class AsyncStreamWriter {
public:
    AsyncStreamWriter() = default;
    explicit AsyncStreamWriter(std::weak_ptr<detail::StreamState<T>> state) : state_(std::move(state)) {}

    // False once the stream has ended; the value is then dropped.
    bool push(T value) const {
        const auto state = state_.lock();
        if (!state || state->closed) return false;
        state->items.push_back(std::move(value));
        emit state->notifier.changed();
        state->wake();
        return true;
    }
    void close() const {
        if (const auto state = state_.lock()) state->close();
    }
    bool isOpen() const {
        const auto state = state_.lock();
        return state && !state->closed;
    }

private:
    std::weak_ptr<detail::StreamState<T>> state_;
};

template <class T>
class AsyncStream {
public:
    AsyncStream() = default;
    explicit AsyncStream(std::shared_ptr<detail::StreamState<T>> state) : state_(std::move(state)) {}
    AsyncStream(AsyncStream&&) noexcept = default;
    AsyncStream& operator=(AsyncStream&& other) noexcept {
        if (this != &other) {
            cancel();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    AsyncStream(const AsyncStream&) = delete;
    AsyncStream& operator=(const AsyncStream&) = delete;
    ~AsyncStream() { cancel(); }

    // The next value, waiting for one if none is queued; none once the stream has ended.
    QCoro::Task<std::optional<T>> next() {
        // The frame keeps the state alive, so a stream moved or dropped mid-wait is safe.
        const std::shared_ptr<detail::StreamState<T>> state = state_;
        if (!state) co_return std::nullopt;
        while (state->items.empty() && !state->closed) {
            typename detail::StreamState<T>::Arrival arrival{state.get()};
            co_await arrival;
        }
        if (state->closed) co_return std::nullopt;
        T value = std::move(state->items.front());
        state->items.pop_front();
        co_return value;
    }

    void cancel() {
        if (state_) state_->close();
    }
    bool isValid() const { return state_ != nullptr; }
    bool hasQueued() const { return state_ && !state_->items.empty(); }

private:
    std::shared_ptr<detail::StreamState<T>> state_;
};

template <class T>
std::pair<AsyncStreamWriter<T>, AsyncStream<T>> makeAsyncStream() {
    auto state = std::make_shared<detail::StreamState<T>>();
    return {AsyncStreamWriter<T>(state), AsyncStream<T>(state)};
}

}  // namespace velmora
