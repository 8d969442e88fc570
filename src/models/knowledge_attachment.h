#pragma once
// Files and links on knowledge entries: the stored rows, what the composer holds before the
// entry exists, the insert payload, and the link and storage-path rules.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/task_attachment.h"

namespace velmora {

// How reading the text out of an uploaded file went.
enum class KnowledgeTextStatus { pending, ok, empty, unsupported, failed };

template <>
struct EnumTable<KnowledgeTextStatus> {
    static constexpr std::array values{EnumCase{KnowledgeTextStatus::pending, "pending"}, EnumCase{KnowledgeTextStatus::ok, "ok"},
                                       EnumCase{KnowledgeTextStatus::empty, "empty"},
                                       EnumCase{KnowledgeTextStatus::unsupported, "unsupported"},
                                       EnumCase{KnowledgeTextStatus::failed, "failed"}};
    static constexpr KnowledgeTextStatus fallback = KnowledgeTextStatus::pending;
};

// A byte count as a short file size with its unit ("12 KB", "1.5 MB").
QString fileSizeLabel(qint64 bytes);

struct KnowledgeAttachment {
    QUuid id;
    QUuid entryId;
    QString fileName = QStringLiteral("Untitled");
    QString fileUrl;  // public address of the stored object, or the normalised link
    AttachmentType fileType = AttachmentType::file;
    std::optional<qint64> fileSize;
    std::optional<QString> mimeType;
    std::optional<QUuid> uploadedBy;
    std::optional<QDateTime> createdAt;
    KnowledgeTextStatus textStatus = KnowledgeTextStatus::pending;

    std::optional<QString> sizeLabel() const;
    QString symbolName() const;
    std::optional<QString> textStatusNote() const;

    static KnowledgeAttachment fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const KnowledgeAttachment&, const KnowledgeAttachment&) = default;
};
size_t qHash(const KnowledgeAttachment& value, size_t seed = 0);

// A file or link added while a new entry is being composed; becomes a row once it is saved.
struct PendingKnowledgeAttachment {
    QUuid id;
    QString name;
    std::optional<QByteArray> data;  // the picked file's contents; none for a link
    std::optional<QString> link;     // the normalised link; none for a file

    std::optional<QString> sizeLabel() const;
    friend bool operator==(const PendingKnowledgeAttachment&, const PendingKnowledgeAttachment&) = default;
};
size_t qHash(const PendingKnowledgeAttachment& value, size_t seed = 0);

struct KnowledgeAttachmentInsert {
    QUuid entryId;
    QString fileName;
    QString fileUrl;
    AttachmentType fileType = AttachmentType::file;
    std::optional<qint64> fileSize;
    std::optional<QString> mimeType;
    std::optional<QUuid> uploadedBy;
    std::optional<QString> extractedText;
    QString textStatus;  // the raw value of a KnowledgeTextStatus

    void toJson(JsonOut& out) const;
};

// A typed link, trimmed and given "https://" when it has no http(s) scheme; none when blank.
std::optional<QString> normalizedLink(const QString& typed);
// "knowledge/<entry id, lower case>/<milliseconds>-<safe file name>"
QString knowledgeStoragePath(const QUuid& entryId, const QString& fileName, const QDateTime& moment);

}  // namespace velmora
