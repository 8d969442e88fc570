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

VELMORA_LOGGING_CATEGORY(lcDeepLink, "deeplink")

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

UpdateController::UpdateController(UserDefaults& defaults, QObject* parent) : QObject(parent), defaults_(defaults) {}

void UpdateController::setPending(const std::optional<PendingUpdate>& pending) {
    pending_ = pending;
    emit pendingChanged();
}

bool UpdateController::isConfigured() { return false; }

void UpdateController::checkForUpdates() {}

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

void DeepLinkRouter::open(const QUrl& url, AppEnvironment&, CaptureCoordinator&, TaskInspector& inspector) {
    if (url.scheme() != u"velmora"_s) {
        qCInfo(lcDeepLink) << "ignored an unknown link";
        return;
    }
    const QString rest = url.path().mid(1);
    if (url.host() == u"task"_s) {
        const QUuid id(rest);
        if (!id.isNull()) {
            inspector.openTask(id, TaskDetailPresentation::dialog());
            NotificationCenter::defaultCenter().post(notifications::velmoraOpenTask, QVariant::fromValue(id));
            return;
        }
    } else if (url.host() == u"section"_s && !rest.isEmpty()) {
        for (const SectionShortcut& shortcut : sectionShortcuts()) {
            if (shortcut.section.title().compare(rest, Qt::CaseInsensitive) == 0) {
                NotificationCenter::defaultCenter().post(notifications::velmoraGoToSection,
                                                         QVariant::fromValue(shortcut.section));
                return;
            }
        }
    }
    qCInfo(lcDeepLink) << "ignored an unknown link";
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
