#include "app/neighbours/focus_services.h"

#include "foundation/notification_center.h"
#include "foundation/user_defaults.h"

namespace velmora {
using namespace Qt::StringLiterals;

FocusSession::FocusSession(std::shared_ptr<CalendarRepositoring> calendar, QObject* parent)
    : FocusSource(parent), calendar_(std::move(calendar)) {}

void FocusSession::setUserId(std::optional<QUuid> id) {
    if (userId_ == id) return;
    userId_ = id;
    emit identityChanged();
}

void FocusSession::setWorkspaceId(std::optional<QUuid> id) {
    if (workspaceId_ == id) return;
    workspaceId_ = id;
    emit identityChanged();
}

void FocusSession::start(const TaskItem& task) {
    task_ = task;
    setState(State::running);
}

QCoro::Task<void> FocusSession::stop(bool, std::optional<QDateTime>) {
    task_.reset();
    hasOverrun_ = false;
    setState(State::idle);
    co_return;
}

void FocusSession::setState(State state) {
    if (state_ == state) return;
    const State previous = state_;
    state_ = state;
    emit stateChanged(previous, state);
}

FocusSoundPlayer& FocusSoundPlayer::shared() {
    static FocusSoundPlayer player;
    return player;
}

UserDefaults& FocusSoundPlayer::defaults() const { return defaults_ ? *defaults_ : UserDefaults::standard(); }

bool FocusSoundPlayer::isEnabled() const {
    return defaults().valueAs<bool>(u"focus.sound.enabled"_s).value_or(false);
}

void FocusSoundPlayer::play(FocusSoundKind kind) {
    if (playing_ == kind) return;
    playing_ = kind;
}

void FocusSoundPlayer::stop(bool) { playing_.reset(); }

void FocusSoundPlayer::setDucked(bool ducked) { ducked_ = ducked; }

PresencePublisher::PresencePublisher(std::shared_ptr<PresenceRepositoring> repository, std::function<QDateTime()> clock,
                                     QObject* parent)
    : QObject(parent), repository_(std::move(repository)), clock_(std::move(clock)) {}

void PresencePublisher::focusChanged(const std::optional<FocusHandover>&, FocusSession::State) {}

void PresencePublisher::setInCall(bool inCall) {
    if (!offList_) inCall_ = inCall;
}

ActivityMonitor::ActivityMonitor(QObject* parent) : ActivitySource(parent) {}

void ActivityMonitor::start(UserDefaults& defaults) {
    if (!defaults.boolean(u"activity.enabled"_s) || watching_) return;
    watching_ = true;
}

CallPresence::CallPresence(QObject* parent) : QObject(parent) {}

void CallPresence::setInCall(bool inCall) {
    if (inCall_ == inCall) return;
    inCall_ = inCall;
    emit isInCallChanged(inCall);
    if (onChange) onChange(inCall);
}

}  // namespace velmora
