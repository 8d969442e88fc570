#pragma once
// Files, links and embedded videos attached to a task, and the two helpers every upload of a
// task file uses: the object path in the "attachments" bucket and the declared content type.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"

namespace velmora {

enum class AttachmentType { file, videoEmbed, link };

template <>
struct EnumTable<AttachmentType> {
    static constexpr std::array values{EnumCase{AttachmentType::file, "file"},
                                       EnumCase{AttachmentType::videoEmbed, "video_embed"},
                                       EnumCase{AttachmentType::link, "link"}};
    static constexpr AttachmentType fallback = AttachmentType::file;
};

struct TaskAttachment {
    QUuid id;
    QUuid taskId;
    QString fileName;
    QString fileUrl;
    std::optional<qint64> fileSize;
    AttachmentType fileType = AttachmentType::file;
    std::optional<QString> mimeType;
    std::optional<QUuid> uploadedBy;
    std::optional<QDateTime> createdAt;

    static TaskAttachment fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TaskAttachment&, const TaskAttachment&) = default;
};
size_t qHash(const TaskAttachment& value, size_t seed = 0);

// The file name with every user-perceived character that is not a letter, a number, ".", "-"
// or "_" replaced by one "_", so that names stay readable but safe in an object path.
QString storageSafeFileName(const QString& fileName);
// Milliseconds since 1970 of an upload instant, cut toward zero.
qint64 uploadMilliseconds(const QDateTime& instant);

// "<task id, lower case>/<milliseconds>-<safe name>"
QString attachmentStoragePath(const QUuid& taskId, const QString& fileName, const QDateTime& uploadedAt);
// The preferred MIME type for the name's extension; none without an extension or a known type.
std::optional<QString> mimeTypeForFileName(const QString& fileName);

}  // namespace velmora
