#include "app/system_capture.h"

#include <QFile>
#include <QFileInfo>

#include "repositories/repositories.h"
#include "bridge/widget_snapshot.h"
#include "backend/app_error.h"
#include "bridge/widget_bridge.h"
#include "capture/task_sentence_reader.h"
#include "foundation/clock.h"
#include "foundation/logging.h"
#include "foundation/uuid_source.h"
#include "platform/desktop_notifications.h"

namespace velmora {
using namespace Qt::StringLiterals;

VELMORA_LOGGING_CATEGORY(lcSystemCapture, "system-capture")

namespace {

// Trims spaces and tabs only.
QString trimBlanks(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t')) ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
    return text.mid(start, end - start);
}

}  // namespace

SystemCapture::Draft SystemCapture::Draft::fromText(const QString& text) { return fromText(text, Clock::system()); }

SystemCapture::Draft SystemCapture::Draft::fromText(const QString& text, const Clock& clock) {
    const QStringList pieces = text.trimmed().split(u'\n');
    const QString firstLine = trimBlanks(pieces.value(0));
    const QString rest = pieces.mid(1).join(u'\n').trimmed();

    ParseOptions options;
    options.now = clock.now();
    const NaturalTaskResult parsed = NaturalLanguageTask::parse(firstLine, options);

    QStringList parts;
    for (const QString& part : {rest, parsed.urls.join(u'\n')}) {
        if (!part.isEmpty()) parts << part;
    }
    return {
        .title = parsed.title.isEmpty() ? firstLine : parsed.title,
        .body = parts.isEmpty() ? std::nullopt : std::optional<QString>(parts.join(u"\n\n"_s)),
        .priority = parsed.priority,
        .deadline = parsed.deadline,
        .estimatedMinutes = parsed.durationMinutes,
    };
}

SystemCapture::SystemCapture(WidgetBridge* bridge, Notifier notifier)
    : bridge_(bridge ? bridge : &WidgetBridge::shared()), notifier_(std::move(notifier)) {
    if (!notifier_) {
        notifier_ = [](const Notice& notice) {
            DesktopNotification notification;
            notification.identifier = notice.identifier;
            notification.title = notice.title;
            notification.body = notice.body;
            DesktopNotifications::shared().show(notification);
        };
    }
}

SystemCapture& SystemCapture::shared() {
    static SystemCapture capture;
    return capture;
}

QString SystemCapture::makeTask(const std::optional<QString>& text) {
    if (!text) return noTextError;
    captureText(*text);
    return {};
}

void SystemCapture::notify(const QString& title, const QString& body, const std::optional<QUuid>& taskId) {
    notifier_({u"capture-"_s + UuidSource::system().next().toString(QUuid::WithoutBraces).toUpper(), title, body, taskId});
}

QCoro::Task<std::optional<QUuid>> SystemCapture::creator() {
    const auto credentials = co_await bridge_->readCredentials();
    if (!credentials) co_return std::nullopt;
    co_return credentials->userId;
}

QCoro::Task<void> SystemCapture::captureText(QString text) {
    const QString trimmed = text.trimmed();
    const std::optional<WidgetSnapshot> snapshot = trimmed.isEmpty() ? std::nullopt : WidgetBridge::readSnapshot();
    if (trimmed.isEmpty() || !snapshot || !snapshot->capture) {
        notify(nothingCapturedTitle, nothingCapturedBody, std::nullopt);
        co_return;
    }
    const WidgetSnapshot::CaptureTarget target = *snapshot->capture;
    const Draft draft = Draft::fromText(trimmed);
    const std::optional<QUuid> createdBy = co_await creator();

    TaskInsert insert;
    insert.id = UuidSource::system().next();
    insert.projectId = target.projectId;
    insert.title = draft.title;
    insert.status = TaskStatus::todo;
    insert.priority = draft.priority;
    insert.description = draft.body;
    insert.deadline = draft.deadline;
    insert.estimatedMinutes = draft.estimatedMinutes;
    insert.createdBy = createdBy;
    try {
        const TaskItem task = co_await Repositories::current().task->createTask(insert);
        notify(task.title, u"Added to "_s + target.projectName + u'.', task.id);
    } catch (...) {
        notify(u"Could not add that"_s, AppError::fromCurrent().userMessage(), std::nullopt);
    }
}

QCoro::Task<void> SystemCapture::captureFiles(QList<QUrl> files) {
    const std::optional<WidgetSnapshot> snapshot = WidgetBridge::readSnapshot();
    if (!snapshot || !snapshot->capture) {
        notify(nothingCapturedTitle, nothingCapturedBody, std::nullopt);
        co_return;
    }
    const WidgetSnapshot::CaptureTarget target = *snapshot->capture;
    const std::optional<QUuid> createdBy = co_await creator();

    for (const QUrl& url : files) {
        const QFileInfo file(url.toLocalFile());
        TaskInsert insert;
        insert.id = UuidSource::system().next();
        insert.projectId = target.projectId;
        insert.title = file.completeBaseName();
        insert.status = TaskStatus::todo;
        insert.priority = TaskPriority::medium;
        insert.createdBy = createdBy;

        std::optional<TaskItem> task;
        try {
            task = co_await Repositories::current().task->createTask(insert);
        } catch (...) {
            qCInfo(lcSystemCapture) << "dock drop failed for one file";
            notify(u"Could not add "_s + file.fileName(), AppError::fromCurrent().userMessage(), std::nullopt);
            continue;
        }
        QFile reader(file.filePath());
        if (reader.open(QIODevice::ReadOnly)) {
            QByteArray bytes = reader.readAll();
            try {
                co_await Repositories::current().taskDetail->uploadAttachment(task->id, file.fileName(), std::move(bytes),
                                                                             createdBy);
            } catch (...) {
                // The task stands without its file.
            }
        }
        notify(task->title, u"Added to "_s + target.projectName + u'.', task->id);
    }
}

}  // namespace velmora
