#pragma once
// The intents on the session bus: the running app exports them under its bus name
// "com.velmora.Velmora" at "/com/velmora/Velmora/Intents", interface
// "com.velmora.Velmora.Intents", so scripts and desktop tools ask with `gdbus call`:
//
//   WhatsNext() → s, JoinNextCall() → s, StartFocus(s task) → s (empty: let the app choose),
//   RescheduleToTomorrow(s task) → s, CompleteTask(s task) → s, CaptureTask(s text) → s,
//   Workspaces() → a(ss), WorkspacesById(as) → a(ss),
//   TodayTasks() → a(ssb), SuggestedTasks() → a(ssb), TodayTasksById(as) → a(ssb),
//   ApplyFocusFilter(s workspace, b muteOthers) → (ss) the filter's title and subtitle.
//
// Callers are outside input: only the user's own processes are served, ids must name one of
// today's tasks or the snapshot's workspaces, and nothing a caller sends is ever run. An intent
// that fails answers a D-Bus error carrying its message.
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "app/shortcut_intents.h"
#include "bridge/intent_entities.h"

namespace velmora {

class UserDefaults;

class IntentsService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.velmora.Velmora.Intents")
public:
    static inline const QString objectPath = QStringLiteral("/com/velmora/Velmora/Intents");
    static inline const QString interfaceName = QStringLiteral("com.velmora.Velmora.Intents");
    // "Open Velmora once first, …"
    static inline const QString notReadyError = QStringLiteral("com.velmora.Velmora.Error.NotReady");
    // The backend refused or could not be reached; the message is the app's own.
    static inline const QString failedError = QStringLiteral("com.velmora.Velmora.Error.Failed");
    static inline const QString unknownTaskText = QStringLiteral("That is not one of today's tasks.");
    static inline const QString unknownWorkspaceText = QStringLiteral("That is not one of your workspaces.");

    IntentsService(UserDefaults& defaults, ShortcutIntents intents = ShortcutIntents(), QObject* parent = nullptr);
    ~IntentsService() override;

    // Exports the object on the bus; false when the path is taken or the bus is gone.
    bool registerOn(QDBusConnection bus);

public slots:
    QString WhatsNext();
    QString JoinNextCall();
    QString StartFocus(const QString& taskId);
    QString RescheduleToTomorrow(const QString& taskId);
    QString CompleteTask(const QString& taskId);
    QString CaptureTask(const QString& text);
    QList<velmora::WorkspaceEntity> Workspaces();
    QList<velmora::WorkspaceEntity> WorkspacesById(const QStringList& ids);
    QList<velmora::TodayTaskEntity> TodayTasks();
    QList<velmora::TodayTaskEntity> SuggestedTasks();
    QList<velmora::TodayTaskEntity> TodayTasksById(const QStringList& ids);
    QString ApplyFocusFilter(const QString& workspaceId, bool muteOthers, QString& subtitle);

private:
    // False (and an error sent) when the caller is not this user.
    bool callerAllowed();
    // Today's task with that id; none (and an error sent) otherwise.
    std::optional<TodayTaskEntity> resolveTask(const QString& taskId);
    // Answers the call when the work ends.
    QString answerLater(QCoro::Task<QString> work);

    UserDefaults& defaults_;
    ShortcutIntents intents_;
    QDBusConnection bus_;
    bool registered_ = false;
};

QDBusArgument& operator<<(QDBusArgument& argument, const WorkspaceEntity& entity);
const QDBusArgument& operator>>(const QDBusArgument& argument, WorkspaceEntity& entity);
QDBusArgument& operator<<(QDBusArgument& argument, const TodayTaskEntity& entity);
const QDBusArgument& operator>>(const QDBusArgument& argument, TodayTaskEntity& entity);

}  // namespace velmora

Q_DECLARE_METATYPE(velmora::WorkspaceEntity)
Q_DECLARE_METATYPE(velmora::TodayTaskEntity)
