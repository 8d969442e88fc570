#include "repositories/knowledge_repository.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/clock.h"
#include "models/extracted_text.h"
#include "repositories/project_docs_repository.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
const QString kEntries = u"knowledge_entries"_s;
const QString kTags = u"knowledge_tags"_s;
const QString kEntryTags = u"knowledge_entry_tags"_s;
const QString kAttachments = u"knowledge_attachments"_s;
}  // namespace

std::optional<QString> SupabaseKnowledgeRepository::sanitizedQuery(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    return KnowledgeSearchParams::cleanedQuery(*text);
}

const QString& SupabaseKnowledgeRepository::attachmentColumns() {
    static const QString columns =
        u"id, entry_id, file_name, file_url, file_type, file_size, mime_type, uploaded_by, created_at, text_status"_s;
    return columns;
}

QCoro::Task<QList<KnowledgeEntry>> SupabaseKnowledgeRepository::search(QUuid workspaceId, std::optional<QString> text,
                                                                       QList<QUuid> tagIds) {
    const KnowledgeSearchParams params{
        .workspace = workspaceId,
        .query = sanitizedQuery(text),
        .type = std::nullopt,
        .tagIds = tagIds.isEmpty() ? std::nullopt : std::optional<QList<QUuid>>(tagIds),
    };
    try {
        co_return co_await client_.rpc(u"knowledge_search_entries"_s, bodyOf(params)).decode<QList<KnowledgeEntry>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<KnowledgeTag>> SupabaseKnowledgeRepository::tags(QUuid workspaceId) {
    try {
        co_return co_await client_.from(kTags)
            .select()
            .eq(u"workspace_id"_s, workspaceId)
            .order(u"name"_s, true, false)
            .decode<QList<KnowledgeTag>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<KnowledgeEntryTag>> SupabaseKnowledgeRepository::entryTags(QList<QUuid> entryIds) {
    if (entryIds.isEmpty()) co_return QList<KnowledgeEntryTag>();
    try {
        co_return co_await client_.from(kEntryTags)
            .select()
            .in(u"entry_id"_s, uuidFilterValues(entryIds))
            .decode<QList<KnowledgeEntryTag>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<KnowledgeEntry> SupabaseKnowledgeRepository::createEntry(KnowledgeEntryInsert insert) {
    try {
        co_return co_await client_.from(kEntries).insert(bodyOf(insert)).select().single().decode<KnowledgeEntry>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<std::optional<KnowledgeEntry>> SupabaseKnowledgeRepository::entryForRecording(QUuid recordingId) {
    try {
        co_return co_await firstRow<KnowledgeEntry>(
            client_.from(kEntries)
                .select(u"id, workspace_id, title, body, type, source_recording_id, created_at, updated_at")
                .eq(u"source_recording_id"_s, recordingId)
                .order(u"created_at"_s, false, false));
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<KnowledgeEntry> SupabaseKnowledgeRepository::updateEntry(QUuid entryId, KnowledgeEntryPatch patch) {
    try {
        co_return co_await client_.from(kEntries).update(bodyOf(patch)).eq(u"id"_s, entryId).select().single().decode<KnowledgeEntry>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseKnowledgeRepository::deleteEntry(QUuid entryId) {
    try {
        co_await deleteRows(client_, kEntries, u"id"_s, entryId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseKnowledgeRepository::setEntryTags(QUuid entryId, QList<QUuid> tagIds) {
    QList<KnowledgeEntryTag> links;
    for (const QUuid& tagId : tagIds) links.append(KnowledgeEntryTag{.entryId = entryId, .tagId = tagId});
    try {
        co_await deleteRows(client_, kEntryTags, u"entry_id"_s, entryId);
        if (!links.isEmpty()) co_await client_.from(kEntryTags).insert(bodiesOf(links)).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<KnowledgeTag> SupabaseKnowledgeRepository::createTag(KnowledgeTagInsert insert) {
    try {
        co_return co_await client_.from(kTags)
            .upsert(bodyOf(insert), u"workspace_id,slug"_s)
            .select()
            .single()
            .decode<KnowledgeTag>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<KnowledgeTag> SupabaseKnowledgeRepository::updateTag(QUuid tagId, QMap<QString, QString> changes) {
    QJsonObject patch;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) patch.insert(it.key(), it.value());
    try {
        co_return co_await client_.from(kTags).update(patch).eq(u"id"_s, tagId).select().single().decode<KnowledgeTag>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseKnowledgeRepository::deleteTag(QUuid tagId) {
    try {
        co_await deleteRows(client_, kTags, u"id"_s, tagId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseKnowledgeRepository::mergeTags(QUuid from, QUuid into) {
    const KnowledgeMergeParams params{.from = from, .into = into};
    try {
        co_await client_.rpc(u"knowledge_merge_tags"_s, bodyOf(params)).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<KnowledgeAttachment>> SupabaseKnowledgeRepository::attachments(QList<QUuid> entryIds) {
    if (entryIds.isEmpty()) co_return QList<KnowledgeAttachment>();
    try {
        co_return co_await client_.from(kAttachments)
            .select(attachmentColumns())
            .in(u"entry_id"_s, uuidFilterValues(entryIds))
            .order(u"created_at"_s, true, false)
            .decode<QList<KnowledgeAttachment>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<KnowledgeAttachment> SupabaseKnowledgeRepository::uploadAttachment(QUuid entryId, QString fileName, QByteArray data,
                                                                               std::optional<QUuid> uploadedBy) {
    const QString path = knowledgeStoragePath(entryId, fileName, Clock::system().now());
    const std::optional<QString> mimeType = SupabaseProjectDocsRepository::mimeType(fileName);
    const StorageBucket bucket = client_.storage().from(u"attachments"_s);
    const FileOptions options{.cacheControl = u"3600"_s, .contentType = mimeType.value_or(QString())};
    QString address;
    try {
        co_await bucket.upload(path, data, options);
        address = bucket.publicUrl(path).toString(QUrl::FullyEncoded);
    } catch (...) {
        throw AppError::fromCurrent();
    }

    const KnowledgeAttachmentInsert insert{
        .entryId = entryId,
        .fileName = fileName,
        .fileUrl = address,
        .fileType = AttachmentType::file,
        .fileSize = data.size(),
        .mimeType = mimeType,
        .uploadedBy = uploadedBy,
        .extractedText = std::nullopt,
        .textStatus = QString(rawValue(KnowledgeTextStatus::pending)),
    };
    KnowledgeAttachment inserted;
    std::exception_ptr insertFailure;
    try {
        inserted = co_await client_.from(kAttachments).insert(bodyOf(insert)).select().single().decode<KnowledgeAttachment>();
    } catch (...) {
        insertFailure = std::current_exception();
    }
    if (insertFailure) {
        co_await removeAttachmentObjectQuietly(client_, path);
        throw AppError::from(insertFailure);
    }

    // A large PDF takes a while to read: not on the GUI thread.
    QFuture<TaskFiles::ExtractedText> reading = QtConcurrent::run([fileName, data] { return TaskFiles::extractText(data, fileName); });
    const TaskFiles::ExtractedText extracted = co_await reading;
    const QJsonObject patch{
        {u"extracted_text"_s, extracted.text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(extracted.text)},
        {u"text_status"_s, QString(rawValue(extracted.status))},
    };
    try {
        co_return co_await client_.from(kAttachments)
            .update(patch)
            .eq(u"id"_s, inserted.id)
            .select()
            .single()
            .decode<KnowledgeAttachment>();
    } catch (...) {
        // The file and its row are there; only its text is missing.
    }
    co_return inserted;
}

QCoro::Task<void> SupabaseKnowledgeRepository::deleteAttachment(KnowledgeAttachment attachment) {
    const std::optional<QString> path =
        attachment.fileType == AttachmentType::link ? std::nullopt : attachmentObjectPath(attachment.fileUrl);
    if (path) co_await removeAttachmentObjectQuietly(client_, *path);
    try {
        co_await deleteRows(client_, kAttachments, u"id"_s, attachment.id);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<KnowledgeAttachment> SupabaseKnowledgeRepository::addLink(QUuid entryId, QString name, QString address,
                                                                      std::optional<QUuid> uploadedBy) {
    const KnowledgeAttachmentInsert insert{
        .entryId = entryId,
        .fileName = name.isEmpty() ? address : name,
        .fileUrl = address,
        .fileType = AttachmentType::link,
        .fileSize = std::nullopt,
        .mimeType = std::nullopt,
        .uploadedBy = uploadedBy,
        .extractedText = std::nullopt,
        .textStatus = QString(rawValue(KnowledgeTextStatus::unsupported)),
    };
    try {
        co_return co_await client_.from(kAttachments).insert(bodyOf(insert)).select().single().decode<KnowledgeAttachment>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
