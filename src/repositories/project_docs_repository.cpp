#include "repositories/project_docs_repository.h"

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/clock.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
const QString kAttachments = u"project_attachments"_s;
const QString kBucket = u"attachments"_s;
}  // namespace

QCoro::Task<void> removeAttachmentObjectQuietly(const SupabaseClient& client, QString path) {
    try {
        const QStringList paths{path};
        co_await client.storage().from(kBucket).remove(paths);
    } catch (...) {
    }
}

QCoro::Task<QList<ProjectAttachment>> SupabaseProjectDocsRepository::attachments(QUuid projectId) {
    try {
        co_return co_await client_.from(kAttachments)
            .select()
            .eq(u"project_id"_s, projectId)
            .order(u"created_at"_s, false, false)
            .decode<QList<ProjectAttachment>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseProjectDocsRepository::deleteAttachment(ProjectAttachment attachment) {
    const std::optional<QString> path =
        attachment.fileType == AttachmentType::link ? std::nullopt : attachmentObjectPath(attachment.fileUrl);
    if (path) co_await removeAttachmentObjectQuietly(client_, *path);
    try {
        co_await deleteRows(client_, kAttachments, u"id"_s, attachment.id);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<std::optional<ProjectAttachment>> SupabaseProjectDocsRepository::copyTaskAttachment(
    TaskAttachment attachment, QUuid projectId, std::optional<QUuid> uploadedBy) {
    try {
        const std::optional<ProjectAttachment> existing = co_await firstRow<ProjectAttachment>(
            client_.from(kAttachments).select().eq(u"project_id"_s, projectId).eq(u"file_name"_s, attachment.fileName));
        if (existing) co_return std::nullopt;

        QString url = attachment.fileUrl;
        const std::optional<QString> source =
            attachment.fileType == AttachmentType::file ? attachmentObjectPath(attachment.fileUrl) : std::nullopt;
        if (source) {
            const QString destination = projectAttachmentStoragePath(projectId, attachment.fileName, Clock::system().now());
            const StorageBucket bucket = client_.storage().from(kBucket);
            co_await bucket.copy(*source, destination);
            url = bucket.publicUrl(destination).toString(QUrl::FullyEncoded);
        }
        const ProjectAttachmentInsert insert{
            .projectId = projectId,
            .fileName = attachment.fileName,
            .fileUrl = url,
            .fileType = attachment.fileType,
            .fileSize = attachment.fileSize,
            .mimeType = attachment.mimeType,
            .uploadedBy = uploadedBy,
        };
        co_return co_await client_.from(kAttachments).insert(bodyOf(insert)).select().single().decode<ProjectAttachment>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<Project> SupabaseProjectDocsRepository::updateDescription(std::optional<QString> description, QUuid projectId) {
    const QJsonObject patch{{u"description"_s, description ? QJsonValue(*description) : QJsonValue(QJsonValue::Null)}};
    try {
        co_return co_await client_.from(u"projects"_s).update(patch).eq(u"id"_s, projectId).select().single().decode<Project>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
