#pragma once
// The app-lifetime coordinators of later subsystems that the shell creates, wires and calls:
// floating search, software updates, the focus overlay, call fly-by, the message-someone card,
// Shortcuts requests and the deep-link router (the task inspector and the message-someone keys
// are the main window's, in src/shell/neighbours/). Each holds only what the shell reads and
// writes; the subsystems that own them replace them.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "app/neighbours/focus_services.h"
#include "app/update_controller.h"
#include "shell/app_section.h"
#include "shell/task_inspector.h"
#include "shell/neighbours/team_chat_services.h"
#include "sync/upcoming_calls_store.h"
#include "models/workspace.h"

namespace velmora {

class AppEnvironment;
class CaptureCoordinator;
class UserDefaults;

class SearchPanelCoordinator : public QObject {
    Q_OBJECT
public:
    explicit SearchPanelCoordinator(QObject* parent = nullptr) : QObject(parent) {}
    bool isReady() const { return isReady_; }
    void configure(std::optional<QUuid> workspaceId, const QList<Workspace>& workspaces, std::optional<QUuid> userId);
    // Posts velmoraToggleSearch for the main window's own search (the floating panel comes
    // with global search).
    void toggle();

signals:
    void isReadyChanged(bool ready);

private:
    bool isReady_ = false;
};

class FocusOverlayController : public QObject {
    Q_OBJECT
public:
    explicit FocusOverlayController(QObject* parent = nullptr) : QObject(parent) {}
    QPointer<FocusSession> session;
    std::function<void()> onStop;

    bool takeCaptureKeyInFocus() { return false; }
    bool takeCaptureKeyForDay() { return false; }
    bool startListening(int /*kind*/) { return false; }
    void stopListening() {}
    std::optional<QRect> coachPanelFrame() const { return std::nullopt; }
    bool canPlan() const { return false; }
    bool canShowCoach() const { return false; }
    void openPlanning(int /*kind*/, int /*option*/ = 0, std::optional<QString> /*request*/ = std::nullopt) {}
    void syncWithSession() { ++syncs_; }
    void showCoach() {}
    int syncCount() const { return syncs_; }

signals:
    void coachAvailabilityChanged();

private:
    int syncs_ = 0;
};

class CallFlybyController : public QObject {
    Q_OBJECT
public:
    explicit CallFlybyController(QObject* parent = nullptr) : QObject(parent) {}
};

class CallPerchController : public QObject {
    Q_OBJECT
public:
    explicit CallPerchController(UserDefaults& defaults, QObject* parent = nullptr);

private:
    UserDefaults& defaults_;
};

class CallFlybyCoordinator : public QObject {
    Q_OBJECT
public:
    CallFlybyCoordinator(CallFlybyController* flyby, CallPerchController* perch, QObject* parent = nullptr);
    // Takes the store's due calls and points it at the user and workspace.
    void attach(UpcomingCallsStore* store, std::optional<QUuid> userId, std::optional<QUuid> workspaceId);
    UpcomingCallsStore* store() const { return store_; }
    // The calls announced so far, in order (the fly-by itself comes with its subsystem).
    const QList<UpcomingCallsStore::Call>& queue() const { return queue_; }

signals:
    void callDue(const velmora::UpcomingCallsStore::Call& call);

private:
    CallFlybyController* flyby_;
    CallPerchController* perch_;
    QPointer<UpcomingCallsStore> store_;
    QList<UpcomingCallsStore::Call> queue_;
    bool restored_ = false;
};

struct MessageSomeoneCard {
    static MessageSomeoneCard& shared();
    std::function<std::optional<QRect>()> coachFrame;
};

// The capture box's coach-card plan hook: (kind, request text) → whether the coach took it.
std::function<bool(int, const QString&)>& capturePlanHook();

class IntentRequests : public QObject {
    Q_OBJECT
public:
    static IntentRequests& shared();
    std::optional<QUuid> pendingFocusTaskId;
    // Setting a handler hands it a pending identifier at once.
    void setOnStartFocus(std::function<void(QUuid)> handler);
    void requestFocus(const QUuid& taskId);
    int focusFilterGeneration() const { return focusFilterGeneration_; }
    void bumpFocusFilterGeneration();

signals:
    void focusFilterGenerationChanged();

private:
    std::function<void(QUuid)> onStartFocus_;
    int focusFilterGeneration_ = 0;
};

class WorkTeamMenuState : public QObject {
    Q_OBJECT
public:
    static WorkTeamMenuState& shared();
    bool isAvailable() const { return isAvailable_; }
    void setAvailable(bool available);

signals:
    void isAvailableChanged(bool available);

private:
    bool isAvailable_ = false;
};

}  // namespace velmora

