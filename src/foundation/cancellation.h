#pragma once
// Cooperative cancellation shared by every asynchronous operation. A token is a cheap handle to
// shared state: copies see the same cancellation. Code that awaits checks the token after every
// co_await, so a cancelled run never applies a stale result.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace velmora {

// Thrown where a cancelled operation stops. Distinct from every failure type so callers can let
// it pass (a cancellation is never shown to the user as an error).
class CancelledError : public std::exception {
public:
    const char* what() const noexcept override;
};

class CancellationRegistration;

class CancellationToken {
public:
    CancellationToken();  // a fresh token, not cancelled

    // Cancels every copy of this token and its children; runs the registered callbacks once,
    // on the calling thread, in the order they were registered. Cancelling twice does nothing.
    void cancel() const;
    bool isCancelled() const;
    void throwIfCancelled() const;  // throws CancelledError

    // Registers a callback run when the token is cancelled (at once when it already is). The
    // callback is dropped when the returned registration goes away. Callbacks must not assume
    // the registering object still exists: capture shared or weak state.
    [[nodiscard]] CancellationRegistration onCancel(std::function<void()> callback) const;

    // A token cancelled together with this one; cancelling the child leaves this one running.
    CancellationToken child() const;

    friend bool operator==(const CancellationToken& a, const CancellationToken& b) { return a.state_ == b.state_; }

    struct State;

private:
    explicit CancellationToken(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;
    ~CancellationRegistration();

    void reset();  // drops the callback now

private:
    friend class CancellationToken;
    CancellationRegistration(std::weak_ptr<CancellationToken::State> state, std::uint64_t id);
    std::weak_ptr<CancellationToken::State> state_;
    std::uint64_t id_ = 0;
};

}  // namespace velmora
