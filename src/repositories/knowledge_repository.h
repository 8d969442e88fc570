#pragma once
// A workspace's knowledge base: entries (saved answers with the task, comment or call they came
// from), tags and their links to entries, and attachments (stored files with the text read out of
// them, and links). Files go to the "attachments" bucket under "knowledge/<entry>/".
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "models/knowledge.h"
#include "models/knowledge_attachment.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class KnowledgeRepositoring {
public:
    virtual ~KnowledgeRepositoring() = default;
    // The backend's matches of the sanitised text (none: every entry) carrying every tag, in its order.
    virtual QCoro::Task<QList<KnowledgeEntry>> search(QUuid workspaceId, std::optional<QString> text, QList<QUuid> tagIds) = 0;
    // By name.
    virtual QCoro::Task<QList<KnowledgeTag>> tags(QUuid workspaceId) = 0;
    virtual QCoro::Task<QList<KnowledgeEntryTag>> entryTags(QList<QUuid> entryIds) = 0;
    virtual QCoro::Task<KnowledgeEntry> createEntry(KnowledgeEntryInsert insert) = 0;
    // The entry most recently saved from the recorded call, read from its eight plain columns.
    virtual QCoro::Task<std::optional<KnowledgeEntry>> entryForRecording(QUuid recordingId) = 0;
    virtual QCoro::Task<KnowledgeEntry> updateEntry(QUuid entryId, KnowledgeEntryPatch patch) = 0;
    // Its tag links and attachments are left to the backend.
    virtual QCoro::Task<void> deleteEntry(QUuid entryId) = 0;
    // Replaces the entry's tags: a delete, then one insert of the new links. Not one
    // transaction: when the insert fails the old links stay removed.
    virtual QCoro::Task<void> setEntryTags(QUuid entryId, QList<QUuid> tagIds) = 0;
    // A tag whose slug the workspace already has is updated with these values and returned.
    virtual QCoro::Task<KnowledgeTag> createTag(KnowledgeTagInsert insert) = 0;
    // Column name → text, e.g. {"name", "slug"} for a rename, {"color"} for a recolour.
    virtual QCoro::Task<KnowledgeTag> updateTag(QUuid tagId, QMap<QString, QString> changes) = 0;
    virtual QCoro::Task<void> deleteTag(QUuid tagId) = 0;
    // Moves every link of `from` to `into` and removes `from`.
    virtual QCoro::Task<void> mergeTags(QUuid from, QUuid into) = 0;
    // Oldest first; the extracted text is not read back.
    virtual QCoro::Task<QList<KnowledgeAttachment>> attachments(QList<QUuid> entryIds) = 0;
    // Stores the file, inserts its row, then reads its text (off the GUI thread) into the row.
    // A failed insert removes the stored file again; a failed text update still counts as an
    // upload, and the row keeps its "pending" text status.
    virtual QCoro::Task<KnowledgeAttachment> uploadAttachment(QUuid entryId, QString fileName, QByteArray data,
                                                              std::optional<QUuid> uploadedBy) = 0;
    // Removes a stored file's object (a failure there is ignored), then the row.
    virtual QCoro::Task<void> deleteAttachment(KnowledgeAttachment attachment) = 0;
    // A link row named after the address when the name is empty; the address is sent as given.
    virtual QCoro::Task<KnowledgeAttachment> addLink(QUuid entryId, QString name, QString address,
                                                     std::optional<QUuid> uploadedBy) = 0;
};

class SupabaseKnowledgeRepository final : public KnowledgeRepositoring {
public:
    explicit SupabaseKnowledgeRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<KnowledgeEntry>> search(QUuid workspaceId, std::optional<QString> text, QList<QUuid> tagIds) override;
    QCoro::Task<QList<KnowledgeTag>> tags(QUuid workspaceId) override;
    QCoro::Task<QList<KnowledgeEntryTag>> entryTags(QList<QUuid> entryIds) override;
    QCoro::Task<KnowledgeEntry> createEntry(KnowledgeEntryInsert insert) override;
    QCoro::Task<std::optional<KnowledgeEntry>> entryForRecording(QUuid recordingId) override;
    QCoro::Task<KnowledgeEntry> updateEntry(QUuid entryId, KnowledgeEntryPatch patch) override;
    QCoro::Task<void> deleteEntry(QUuid entryId) override;
    QCoro::Task<void> setEntryTags(QUuid entryId, QList<QUuid> tagIds) override;
    QCoro::Task<KnowledgeTag> createTag(KnowledgeTagInsert insert) override;
    QCoro::Task<KnowledgeTag> updateTag(QUuid tagId, QMap<QString, QString> changes) override;
    QCoro::Task<void> deleteTag(QUuid tagId) override;
    QCoro::Task<void> mergeTags(QUuid from, QUuid into) override;
    QCoro::Task<QList<KnowledgeAttachment>> attachments(QList<QUuid> entryIds) override;
    QCoro::Task<KnowledgeAttachment> uploadAttachment(QUuid entryId, QString fileName, QByteArray data,
                                                      std::optional<QUuid> uploadedBy) override;
    QCoro::Task<void> deleteAttachment(KnowledgeAttachment attachment) override;
    QCoro::Task<KnowledgeAttachment> addLink(QUuid entryId, QString name, QString address,
                                             std::optional<QUuid> uploadedBy) override;

    // Typed search text as it is sent: trimmed, the nine characters the filter syntax gives a
    // meaning to (, ( ) * : % " ' \) each turned into a space, trimmed again; none when empty.
    static std::optional<QString> sanitizedQuery(const std::optional<QString>& text);
    static const QString& attachmentColumns();

private:
    SupabaseClient& client_;
};

}  // namespace velmora
