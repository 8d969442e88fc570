#include "stores/autosave.h"

#include "backend/app_error.h"
#include "foundation/clock.h"

namespace velmora {
using namespace Qt::StringLiterals;

Autosave::Autosave(QObject* parent) : QObject(parent) {}

Autosave::~Autosave() = default;  // its tasks end on their own: they hold it weakly

void Autosave::setState(const State& state) {
    if (state_ == state) return;
    state_ = state;
    emit stateChanged();
}

void Autosave::setWriting(bool writing) {
    if (isWriting_ == writing) return;
    isWriting_ = writing;
    emit isWritingChanged();
}

void Autosave::stopTimer() {
    if (timer_) timer_->cancel();
    timer_.reset();
}

void Autosave::schedule(Write write) {
    pending_ = std::move(write);
    emit pendingChanged();
    stopTimer();
    CancellationToken token;
    timer_ = token;
    waitThenWrite(QPointer<Autosave>(this), token);
}

void Autosave::flush() {
    stopTimer();
    if (pending_) writeSequence(QPointer<Autosave>(this));
}

void Autosave::cancel() {
    stopTimer();
    pending_ = nullptr;
    emit pendingChanged();
    setState(State::idle());
}

QCoro::Task<void> Autosave::waitThenWrite(QPointer<Autosave> self, CancellationToken token) {
    if (!self) co_return;
    const bool waited = co_await Clock::system().sleepUnlessCancelled(delay, token);
    if (!waited || !self) co_return;
    co_await writeSequence(self);
}

QCoro::Task<void> Autosave::writeSequence(QPointer<Autosave> self) {
    for (;;) {
        if (!self) co_return;
        self->timer_.reset();  // the wait is over; its task is not cancelled
        if (self->isWriting_) co_return;  // the running write takes the pending one when it ends
        if (!self->pending_) co_return;
        // The write keeps itself (and what it captured) alive while it runs.
        const Write write = std::exchange(self->pending_, nullptr);
        emit self->pendingChanged();
        self->setWriting(true);
        self->setState(State::saving());
        std::optional<State> outcome;
        try {
            co_await write();
        } catch (...) {
            const AppError error = AppError::fromCurrent();
            outcome = State::failed(error.isCancelled() ? u"Could not save."_s : error.userMessage());
        }
        if (!self) co_return;
        if (outcome) {
            self->setState(*outcome);  // stays until the next write starts or cancel()
        } else {
            self->setState(State::saved());
            if (self->clearTask_) self->clearTask_->cancel();
            CancellationToken clear;
            self->clearTask_ = clear;
            clearLater(self, clear);
        }
        self->setWriting(false);
        // An edit made while this one was written goes at once, without the wait.
    }
}

QCoro::Task<void> Autosave::clearLater(QPointer<Autosave> self, CancellationToken token) {
    const bool waited = co_await Clock::system().sleepUnlessCancelled(savedShownFor, token);
    if (!waited || !self) co_return;
    if (self->state_.kind == State::Kind::saved) self->setState(State::idle());
}

}  // namespace velmora
