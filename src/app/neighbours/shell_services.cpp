#include "app/neighbours/shell_services.h"

#include <QGuiApplication>

#include "app/deep_link.h"
#include "app/neighbours/app_stores.h"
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

void CallFlybyCoordinator::start(UpcomingCallsStore* store, std::optional<QUuid>, std::optional<QUuid>) {
    store_ = store;
    restored_ = true;
}

MessageSomeoneKeys& MessageSomeoneKeys::shared() {
    static MessageSomeoneKeys keys;
    return keys;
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

SystemNotifications& SystemNotifications::shared() {
    static SystemNotifications notifications;
    return notifications;
}

QStringList SystemNotifications::categories() { return {u"block.start"_s, u"block.overrun"_s}; }

QCoro::Task<bool> SystemNotifications::refreshAuthorization() {
    if (askAuthorization) {
        const auto ask = askAuthorization;  // its frame outlives a replacement
        co_return co_await ask();
    }
    co_return DesktopNotifications::shared().isAvailable();
}

ReminderPermission& ReminderPermission::shared() {
    static ReminderPermission permission;
    return permission;
}

PendingWrites& PendingWrites::shared() {
    static PendingWrites writes;
    return writes;
}

QCoro::Task<void> PendingWrites::setUser(std::optional<QUuid> userId) {
    user_ = userId;
    co_return;
}

void DeepLinkRouter::open(const QUrl& url, AppEnvironment&, CaptureCoordinator&, TaskInspector& inspector) {
    const std::optional<DeepLink> link = DeepLink::fromUrl(url);
    if (link && link->kind == DeepLink::Kind::task) {
        inspector.present(link->taskId);
        NotificationCenter::defaultCenter().post(notifications::velmoraOpenTask, QVariant::fromValue(link->taskId));
        return;
    }
    if (link) {
        for (const SectionShortcut& shortcut : SectionShortcut::all()) {
            if (SectionShortcut::title(shortcut.section).compare(link->section, Qt::CaseInsensitive) == 0) {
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

const QList<SectionShortcut>& SectionShortcut::all() {
    static const QList<SectionShortcut> shortcuts{
        {u"c"_s, AppSection::calendar},   {u"d"_s, AppSection::dashboard},  {u"i"_s, AppSection::inbox},
        {u"p"_s, AppSection::projects},   {u"a"_s, AppSection::areas},      {u"k"_s, AppSection::knowledge},
        {u"s"_s, AppSection::scheduling}, {u"m"_s, AppSection::meetings},   {u"t"_s, AppSection::team},
        {u"z"_s, AppSection::automations}, {u"r"_s, AppSection::reports},   {u","_s, AppSection::settings},
    };
    return shortcuts;
}

QString SectionShortcut::title(AppSection section) {
    switch (section) {
    case AppSection::dashboard: return u"Dashboard"_s;
    case AppSection::inbox: return u"Inbox"_s;
    case AppSection::projects: return u"Projects"_s;
    case AppSection::areas: return u"Areas"_s;
    case AppSection::knowledge: return u"Knowledge"_s;
    case AppSection::calendar: return u"Calendar"_s;
    case AppSection::scheduling: return u"Scheduling"_s;
    case AppSection::meetings: return u"Meetings"_s;
    case AppSection::reports: return u"Reports"_s;
    case AppSection::team: return u"Team"_s;
    case AppSection::automations: return u"Automations"_s;
    case AppSection::workspaceSettings: return u"Workspace"_s;
    case AppSection::integrations: return u"Integrations"_s;
    case AppSection::settings: return u"Settings"_s;
    case AppSection::profile: return u"Profile"_s;
    case AppSection::project: return u"Project"_s;
    }
    return {};
}

}  // namespace velmora
