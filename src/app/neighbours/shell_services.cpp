#include "app/neighbours/shell_services.h"

#include <QGuiApplication>

#include "bridge/deep_link.h"
#include "app/neighbours/focus_services.h"
#include "foundation/logging.h"
#include "foundation/notification_center.h"
#include "foundation/user_defaults.h"
#include "platform/desktop_notifications.h"

namespace velmora {
using namespace Qt::StringLiterals;


void SearchPanelCoordinator::configure(std::optional<QUuid> workspaceId, const QList<Workspace>&,
                                       std::optional<QUuid> userId) {
    const bool ready = workspaceId.has_value() && userId.has_value();
    if (ready == isReady_) return;
    isReady_ = ready;
    emit isReadyChanged(ready);
}

void SearchPanelCoordinator::toggle() {
    NotificationCenter::defaultCenter().post(notifications::velmoraToggleSearch);
}

CallPerchController::CallPerchController(UserDefaults& defaults, QObject* parent) : QObject(parent), defaults_(defaults) {}

CallFlybyCoordinator::CallFlybyCoordinator(CallFlybyController* flyby, CallPerchController* perch, QObject* parent)
    : QObject(parent), flyby_(flyby), perch_(perch) {
    flyby_->setParent(this);
    perch_->setParent(this);
}

void CallFlybyCoordinator::attach(UpcomingCallsStore* store, std::optional<QUuid> userId, std::optional<QUuid> workspaceId) {
    store_ = store;
    if (!store) return;
    QPointer<CallFlybyCoordinator> self(this);
    store->setOnDue([self](const UpcomingCallsStore::Call& call) {
        if (!self) return;
        self->queue_.append(call);
        emit self->callDue(call);
    });
    restored_ = true;
    store->setScope(userId, workspaceId);
}

MessageSomeoneCard& MessageSomeoneCard::shared() {
    static MessageSomeoneCard card;
    return card;
}

std::function<bool(int, const QString&)>& capturePlanHook() {
    static std::function<bool(int, const QString&)> hook;
    return hook;
}

IntentRequests& IntentRequests::shared() {
    static IntentRequests requests;
    return requests;
}

void IntentRequests::setOnStartFocus(std::function<void(QUuid)> handler) {
    onStartFocus_ = std::move(handler);
    if (onStartFocus_ && pendingFocusTaskId) {
        const QUuid id = *pendingFocusTaskId;
        pendingFocusTaskId.reset();
        onStartFocus_(id);
    }
}

void IntentRequests::requestFocus(const QUuid& taskId) {
    if (onStartFocus_) {
        onStartFocus_(taskId);
    } else {
        pendingFocusTaskId = taskId;
    }
}

void IntentRequests::bumpFocusFilterGeneration() {
    ++focusFilterGeneration_;
    emit focusFilterGenerationChanged();
}

WorkTeamMenuState& WorkTeamMenuState::shared() {
    static WorkTeamMenuState state;
    return state;
}

void WorkTeamMenuState::setAvailable(bool available) {
    if (isAvailable_ == available) return;
    isAvailable_ = available;
    emit isAvailableChanged(available);
}

}  // namespace velmora
