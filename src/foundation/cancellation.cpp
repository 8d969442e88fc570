#include "foundation/cancellation.h"

#include <map>
#include <mutex>
#include <utility>

namespace velmora {

struct CancellationToken::State {
    std::mutex mutex;
    bool cancelled = false;
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, std::function<void()>> callbacks;
    CancellationRegistration parentLink;  // keeps a child registered with its parent
};

const char* CancelledError::what() const noexcept {
    return "The operation was cancelled.";
}

CancellationToken::CancellationToken() : state_(std::make_shared<State>()) {}

CancellationToken::CancellationToken(std::shared_ptr<State> state) : state_(std::move(state)) {}

void CancellationToken::cancel() const {
    std::map<std::uint64_t, std::function<void()>> callbacks;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->cancelled) {
            return;
        }
        state_->cancelled = true;
        callbacks.swap(state_->callbacks);
    }
    // Outside the lock: a callback may cancel other tokens or register on this one.
    for (auto& [id, callback] : callbacks) {
        callback();
    }
}

bool CancellationToken::isCancelled() const {
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

void CancellationToken::throwIfCancelled() const {
    if (isCancelled()) {
        throw CancelledError();
    }
}

CancellationRegistration CancellationToken::onCancel(std::function<void()> callback) const {
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->cancelled) {
            const auto id = state_->nextId++;
            state_->callbacks.emplace(id, std::move(callback));
            return CancellationRegistration(state_, id);
        }
    }
    callback();
    return {};
}

CancellationToken CancellationToken::child() const {
    auto childState = std::make_shared<State>();
    std::weak_ptr<State> weakChild = childState;
    auto link = onCancel([weakChild] {
        if (auto state = weakChild.lock()) {
            CancellationToken(std::move(state)).cancel();
        }
    });
    {
        std::lock_guard lock(childState->mutex);
        childState->parentLink = std::move(link);
    }
    return CancellationToken(std::move(childState));
}

CancellationRegistration::CancellationRegistration(std::weak_ptr<CancellationToken::State> state, std::uint64_t id)
    : state_(std::move(state)), id_(id) {}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        reset();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

CancellationRegistration::~CancellationRegistration() {
    reset();
}

void CancellationRegistration::reset() {
    if (auto state = state_.lock(); state && id_ != 0) {
        std::function<void()> removed;  // destroyed outside the lock
        std::lock_guard lock(state->mutex);
        if (auto it = state->callbacks.find(id_); it != state->callbacks.end()) {
            removed = std::move(it->second);
            state->callbacks.erase(it);
        }
    }
    state_.reset();
    id_ = 0;
}

}  // namespace velmora
