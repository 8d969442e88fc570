#include "app/intents_service.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>

#include <unistd.h>

#include "app/focus_filter.h"
#include "backend/app_error.h"
#include "foundation/uuid_text.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

QCoro::Task<void> replyWhenDone(QDBusConnection bus, QDBusMessage call, QCoro::Task<QString> work) {
    QDBusMessage reply;
    try {
        reply = call.createReply(co_await std::move(work));
    } catch (const IntentNotReadyError& error) {
        reply = call.createErrorReply(IntentsService::notReadyError, error.message());
    } catch (...) {
        reply = call.createErrorReply(IntentsService::failedError, AppError::fromCurrent().userMessage());
    }
    bus.send(reply);
}

QList<QUuid> idsFrom(const QStringList& texts) {
    QList<QUuid> ids;
    for (const QString& text : texts)
        if (const auto id = parseUuid(text)) ids.append(*id);
    return ids;
}

}  // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const WorkspaceEntity& entity) {
    argument.beginStructure();
    argument << uuidUpper(entity.id) << entity.name;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, WorkspaceEntity& entity) {
    QString id;
    argument.beginStructure();
    argument >> id >> entity.name;
    argument.endStructure();
    entity.id = parseUuid(id).value_or(QUuid());
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const TodayTaskEntity& entity) {
    argument.beginStructure();
    argument << uuidUpper(entity.id) << entity.title << entity.isDone;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TodayTaskEntity& entity) {
    QString id;
    argument.beginStructure();
    argument >> id >> entity.title >> entity.isDone;
    argument.endStructure();
    entity.id = parseUuid(id).value_or(QUuid());
    return argument;
}

IntentsService::IntentsService(UserDefaults& defaults, ShortcutIntents intents, QObject* parent)
    : QObject(parent), defaults_(defaults), intents_(std::move(intents)), bus_(QString()) {
    qDBusRegisterMetaType<WorkspaceEntity>();
    qDBusRegisterMetaType<QList<WorkspaceEntity>>();
    qDBusRegisterMetaType<TodayTaskEntity>();
    qDBusRegisterMetaType<QList<TodayTaskEntity>>();
}

IntentsService::~IntentsService() {
    if (registered_) bus_.unregisterObject(objectPath);
}

bool IntentsService::registerOn(QDBusConnection bus) {
    if (registered_ || !bus.isConnected()) return registered_;
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots)) return false;
    bus_ = bus;
    registered_ = true;
    return true;
}

bool IntentsService::callerAllowed() {
    if (!calledFromDBus()) return true;
    // A session bus normally admits only its user; a bus set up to admit others must not hand
    // them this user's tasks.
    QDBusConnectionInterface* busInterface = connection().interface();
    const QDBusReply<uint> uid = busInterface ? busInterface->serviceUid(message().service()) : QDBusReply<uint>();
    if (uid.isValid() && uid.value() == ::getuid()) return true;
    sendErrorReply(QDBusError::AccessDenied, u"Only this user's programs may ask Velmora."_s);
    return false;
}

std::optional<TodayTaskEntity> IntentsService::resolveTask(const QString& taskId) {
    const std::optional<QUuid> id = parseUuid(taskId);
    if (id) {
        const QList<TodayTaskEntity> found = TodayTaskQuery::entities(intents_.snapshot(), {*id});
        if (!found.isEmpty()) return found.first();
    }
    sendErrorReply(QDBusError::InvalidArgs, unknownTaskText);
    return std::nullopt;
}

QString IntentsService::answerLater(QCoro::Task<QString> work) {
    if (!calledFromDBus()) return {};
    setDelayedReply(true);
    replyWhenDone(connection(), message(), std::move(work));
    return {};
}

QString IntentsService::WhatsNext() {
    if (!callerAllowed()) return {};
    return intents_.whatsNext();
}

QString IntentsService::JoinNextCall() {
    if (!callerAllowed()) return {};
    return intents_.joinNextCall();
}

QString IntentsService::StartFocus(const QString& taskId) {
    if (!callerAllowed()) return {};
    std::optional<TodayTaskEntity> task;
    if (!taskId.isEmpty()) {
        task = resolveTask(taskId);
        if (!task) return {};
    }
    return intents_.startFocus(task);
}

QString IntentsService::RescheduleToTomorrow(const QString& taskId) {
    if (!callerAllowed()) return {};
    const std::optional<TodayTaskEntity> task = resolveTask(taskId);
    if (!task) return {};
    return answerLater(intents_.rescheduleToTomorrow(*task));
}

QString IntentsService::CompleteTask(const QString& taskId) {
    if (!callerAllowed()) return {};
    const std::optional<TodayTaskEntity> task = resolveTask(taskId);
    if (!task) return {};
    return answerLater(intents_.completeTask(*task));
}

QString IntentsService::CaptureTask(const QString& text) {
    if (!callerAllowed()) return {};
    return answerLater(intents_.captureTask(text));
}

QList<WorkspaceEntity> IntentsService::Workspaces() {
    if (!callerAllowed()) return {};
    return WorkspaceQuery::all(intents_.snapshot());
}

QList<WorkspaceEntity> IntentsService::WorkspacesById(const QStringList& ids) {
    if (!callerAllowed()) return {};
    return WorkspaceQuery::entities(intents_.snapshot(), idsFrom(ids));
}

QList<TodayTaskEntity> IntentsService::TodayTasks() {
    if (!callerAllowed()) return {};
    return TodayTaskQuery::all(intents_.snapshot());
}

QList<TodayTaskEntity> IntentsService::SuggestedTasks() {
    if (!callerAllowed()) return {};
    return TodayTaskQuery::suggested(intents_.snapshot());
}

QList<TodayTaskEntity> IntentsService::TodayTasksById(const QStringList& ids) {
    if (!callerAllowed()) return {};
    return TodayTaskQuery::entities(intents_.snapshot(), idsFrom(ids));
}

QString IntentsService::ApplyFocusFilter(const QString& workspaceId, bool muteOthers, QString& subtitle) {
    if (!callerAllowed()) return {};
    std::optional<WorkspaceEntity> workspace;
    if (!workspaceId.isEmpty()) {
        const std::optional<QUuid> id = parseUuid(workspaceId);
        const QList<WorkspaceEntity> found =
            id ? WorkspaceQuery::entities(intents_.snapshot(), {*id}) : QList<WorkspaceEntity>();
        if (found.isEmpty()) {
            sendErrorReply(QDBusError::InvalidArgs, unknownWorkspaceText);
            return {};
        }
        workspace = found.first();
    }
    FocusFilter::perform(defaults_, workspace ? std::optional<QUuid>(workspace->id) : std::nullopt, muteOthers);
    const std::optional<QString> name = workspace ? std::optional<QString>(workspace->name) : std::nullopt;
    subtitle = FocusFilter::displaySubtitle(name, muteOthers).value_or(QString());
    return FocusFilter::displayTitle(name);
}

}  // namespace velmora
