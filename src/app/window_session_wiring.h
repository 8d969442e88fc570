#pragma once
// What the main window's content connects while it is on screen: the user- and workspace-bound
// services re-pointed whenever the session key (current workspace | signed-in user) changes,
// the system-notification permission of the signed-in user (the window itself binds the
// stores, starts the realtime feed and routes it, src/shell/main_window_model.h), the focus
// sound and overlay following the focus session, system notifications, call presence,
// Shortcuts focus requests, the Focus filter, deep links, search-index results and who else
// looks at the task on show.
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include "app/neighbours/focus_services.h"
#include "foundation/async.h"
#include "models/workspace.h"
#include "sync/realtime_service.h"

namespace velmora {

class AppEnvironment;
class CallFlybyCoordinator;
class CaptureCoordinator;
class FocusOverlayController;
class PresenceTracker;
class SearchPanelCoordinator;
class TaskInspector;
class UpdateController;
class UserDefaults;

class WindowSessionWiring : public QObject {
    Q_OBJECT
public:
    struct Objects {
        AppEnvironment& environment;
        CaptureCoordinator& capture;
        TaskInspector& inspector;
        SearchPanelCoordinator& searchPanel;
        UpdateController& updates;
        FocusOverlayController& focusOverlay;
        CallFlybyCoordinator& callFlyby;
        UserDefaults& defaults;
    };

    explicit WindowSessionWiring(Objects objects, QObject* parent = nullptr);
    ~WindowSessionWiring() override;

    // "<workspace>|<user>", each as upper-case UUID text or "-".
    static QString sessionKey(const std::optional<QUuid>& workspaceId, const std::optional<QUuid>& userId);
    // The session key, "|", and every workspace id in list order joined by ",".
    static QString searchKey(const QString& sessionKey, const QList<Workspace>& workspaces);
    // A stored focus-sound text as a kind; anything unknown plays flow.
    static FocusSoundKind soundKind(const std::optional<QString>& stored);

    QString currentSessionKey() const;
    QString currentSearchKey() const;

    // The content appeared: runs the initial observers and starts every task. Idempotent.
    void attach();
    // The content went away: cancels the tasks and drops the observers.
    void detach();
    bool isAttached() const { return attached_; }

    // Who else looks at the task the detail shows.
    PresenceTracker& presence() const { return *presence_; }
    void taskDetailShown(const QUuid& taskId);
    void taskDetailHidden();

    // Handler of an opened app link.
    void openUrl(const QUrl& url);
    // Handler of a system search result: its identifier is the link to open.
    void continueSearchItem(const QVariantMap& userInfo);
    static inline const QString searchItemIdentifierKey = QStringLiteral("kCSSearchableItemActivityIdentifier");

    // How the overtime chime plays (the desktop's bell by default).
    std::function<void()> playOvertimeChime;
    // Runs the appearance application (set by the app).
    std::function<void()> applyAppearance;

private:
    void sessionKeyMayHaveChanged();
    void userMayHaveChanged();
    void searchKeyMayHaveChanged();
    void focusAndCoachWiring();
    void focusSoundRule();
    void focusStateChanged(FocusSession::State previous, FocusSession::State current);
    void workspacesChanged();
    void focusFilterRule();
    QCoro::Task<void> systemNotificationsSetUp();
    void callPresenceWiring();
    void startFocusFromShortcut(QUuid taskId);

    Objects o_;
    bool attached_ = false;
    QList<QMetaObject::Connection> connections_;
    KeyedTask focusTask_;
    KeyedTask searchTask_;
    KeyedTask captureTask_;
    KeyedTask pendingWritesTask_;
    KeyedTask todayTask_;
    KeyedTask callFlybyTask_;
    KeyedTask userTask_;
    KeyedTask presenceTask_;
    std::unique_ptr<PresenceTracker> presence_;
};

}  // namespace velmora
