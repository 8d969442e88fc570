// The task detail repository's "waits for" links, files and links, and task origins.
#include <QStringList>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/clock.h"
#include "foundation/uuid_text.h"
#include "repositories/repository_support.h"
#include "repositories/task_detail_repository.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

using Returning = PostgrestBuilder::Returning;

const QString blockerColumns = u"*, blocked_by:tasks!blocked_by_task_id(id, title, status)"_s;
const QString dependentColumns = u"*, dependent:tasks!task_id(id, title, status)"_s;
const QString linkColumns =
    u"*, blocked_by:tasks!blocked_by_task_id(id, title, status), dependent:tasks!task_id(id, title, status)"_s;
const QString attachmentsBucket = u"attachments"_s;

}  // namespace

void DependencyInsert::toJson(JsonOut& out) const {
    out.write("task_id"_L1, taskId);
    out.write("blocked_by_task_id"_L1, blockedByTaskId);
    out.writeIfPresent("created_by"_L1, createdBy);
}

void AttachmentInsert::toJson(JsonOut& out) const {
    out.write("task_id"_L1, taskId);
    out.write("file_name"_L1, fileName);
    out.write("file_url"_L1, fileUrl);
    out.write("file_type"_L1, fileType);
    out.writeIfPresent("file_size"_L1, fileSize);
    out.writeIfPresent("mime_type"_L1, mimeType);
    out.writeIfPresent("uploaded_by"_L1, uploadedBy);
}

// ---- "waits for" links ------------------------------------------------------------------

QCoro::Task<QList<TaskDependency>> SupabaseTaskDetailRepository::fetchBlockers(QUuid taskId) {
    try {
        co_return co_await client_.from(u"task_dependencies"_s)
            .select(blockerColumns)
            .eq(u"task_id"_s, taskId)
            .decode<QList<TaskDependency>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<TaskDependency>> SupabaseTaskDetailRepository::fetchDependencies(QList<QUuid> taskIds) {
    if (taskIds.isEmpty()) co_return QList<TaskDependency>();
    try {
        co_return co_await client_.from(u"task_dependencies"_s)
            .select(blockerColumns)
            .in(u"task_id"_s, uuidFilterValues(taskIds))
            .decode<QList<TaskDependency>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<TaskDependency>> SupabaseTaskDetailRepository::fetchDependents(QUuid taskId) {
    try {
        co_return co_await client_.from(u"task_dependencies"_s)
            .select(dependentColumns)
            .eq(u"blocked_by_task_id"_s, taskId)
            .decode<QList<TaskDependency>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<TaskDependency>> SupabaseTaskDetailRepository::fetchDependencyLinks(QList<QUuid> taskIds) {
    QList<TaskDependency> links;
    try {
        // Each id goes into the filter twice; chunks keep the address of one request short.
        for (qsizetype start = 0; start < taskIds.size(); start += linkChunkSize) {
            QStringList ids;
            for (const QUuid& id : taskIds.mid(start, linkChunkSize)) ids.append(uuidLower(id));
            const QString list = ids.join(u',');
            const QList<TaskDependency> chunk = co_await client_.from(u"task_dependencies"_s)
                                                    .select(linkColumns)
                                                    .or_(u"task_id.in.("_s + list + u"),blocked_by_task_id.in.("_s + list + u")"_s)
                                                    .decode<QList<TaskDependency>>();
            links += chunk;
        }
    } catch (...) {
        throw AppError::fromCurrent();
    }
    co_return links;
}

QCoro::Task<void> SupabaseTaskDetailRepository::addDependency(QUuid taskId, QUuid blockedByTaskId,
                                                              std::optional<QUuid> createdBy) {
    try {
        const DependencyInsert row{taskId, blockedByTaskId, createdBy};
        co_await client_.from(u"task_dependencies"_s).insert(bodyOf(row)).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseTaskDetailRepository::deleteDependency(QUuid linkId) {
    try {
        co_await deleteRows(client_, u"task_dependencies"_s, u"id"_s, linkId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

// ---- files and links --------------------------------------------------------------------

QCoro::Task<QList<TaskAttachment>> SupabaseTaskDetailRepository::fetchAttachments(QUuid taskId) {
    try {
        co_return co_await client_.from(u"task_attachments"_s)
            .select()
            .eq(u"task_id"_s, taskId)
            .order(u"created_at"_s, false, false)
            .decode<QList<TaskAttachment>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<TaskAttachment> SupabaseTaskDetailRepository::uploadAttachment(QUuid taskId, QString fileName,
                                                                           QByteArray data,
                                                                           std::optional<QUuid> uploadedBy) {
    try {
        const QString path = attachmentStoragePath(taskId, fileName, Clock::system().now());
        const std::optional<QString> mimeType = mimeTypeForFileName(fileName);
        FileOptions options;
        options.cacheControl = u"3600"_s;
        options.upsert = false;
        if (mimeType) options.contentType = *mimeType;
        const qint64 size = data.size();
        const StorageBucket bucket = client_.storage().from(attachmentsBucket);
        co_await bucket.upload(path, std::move(data), options);
        // From here on a failure leaves the object in the bucket without a row.
        const AttachmentInsert row{.taskId = taskId,
                                   .fileName = fileName,
                                   .fileUrl = bucket.publicUrl(path).toString(QUrl::FullyEncoded),
                                   .fileType = AttachmentType::file,
                                   .fileSize = size,
                                   .mimeType = mimeType,
                                   .uploadedBy = uploadedBy};
        co_return co_await client_.from(u"task_attachments"_s)
            .insert(bodyOf(row))
            .returning(Returning::representation)
            .single()
            .decode<TaskAttachment>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<TaskAttachment> SupabaseTaskDetailRepository::addLink(QUuid taskId, QString name, QString url,
                                                                  std::optional<QUuid> uploadedBy) {
    try {
        const AttachmentInsert row{.taskId = taskId,
                                   .fileName = std::move(name),
                                   .fileUrl = std::move(url),
                                   .fileType = AttachmentType::link,
                                   .uploadedBy = uploadedBy};
        co_return co_await client_.from(u"task_attachments"_s)
            .insert(bodyOf(row))
            .returning(Returning::representation)
            .single()
            .decode<TaskAttachment>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

std::optional<QString> SupabaseTaskDetailRepository::storedObjectPath(const QString& fileUrl) {
    return attachmentObjectPath(fileUrl);
}

QCoro::Task<void> SupabaseTaskDetailRepository::deleteAttachment(TaskAttachment attachment) {
    if (attachment.fileType == AttachmentType::file) {
        if (const auto path = storedObjectPath(attachment.fileUrl)) {
            const QStringList paths{*path};
            try {
                co_await client_.storage().from(attachmentsBucket).remove(paths);
            } catch (...) {
                // The row goes anyway; an object left behind only costs space.
            }
        }
    }
    co_await deleteAttachmentRow(attachment.id);
}

QCoro::Task<void> SupabaseTaskDetailRepository::deleteAttachmentRow(QUuid attachmentId) {
    try {
        co_await deleteRows(client_, u"task_attachments"_s, u"id"_s, attachmentId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

// ---- where the task came from -----------------------------------------------------------

QCoro::Task<std::optional<TaskEmailContext>> SupabaseTaskDetailRepository::fetchEmailContext(QUuid taskId) {
    try {
        co_return co_await firstRow<TaskEmailContext>(client_.from(u"task_email_context"_s).select().eq(u"task_id"_s, taskId));
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<std::optional<TaskCallContext>> SupabaseTaskDetailRepository::fetchCallContext(QUuid taskId) {
    try {
        const QJsonObject params{{u"p_task_id"_s, uuidUpper(taskId)}};
        const PostgrestResponse response = co_await client_.rpc(u"task_call_context"_s, params).execute();
        const QJsonValue answer = response.json();
        if (answer.isNull()) co_return std::nullopt;
        co_return decodeJson<TaskCallContext>(answer);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
