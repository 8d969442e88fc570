#include "models/task_attachment.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QTextBoundaryFinder>

#include <unicode/uchar.h>

#include "foundation/hashing.h"
#include "foundation/uuid_text.h"

namespace velmora {

using namespace Qt::StringLiterals;

TaskAttachment TaskAttachment::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .taskId = in.required<QUuid>("task_id"_L1),
        .fileName = in.required<QString>("file_name"_L1),
        .fileUrl = in.required<QString>("file_url"_L1),
        .fileSize = in.optional<qint64>("file_size"_L1),
        .fileType = in.defaulted<AttachmentType>("file_type"_L1, AttachmentType::file),
        .mimeType = in.optional<QString>("mime_type"_L1),
        .uploadedBy = in.optional<QUuid>("uploaded_by"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
    };
}

void TaskAttachment::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("task_id"_L1, taskId);
    out.write("file_name"_L1, fileName);
    out.write("file_url"_L1, fileUrl);
    out.writeIfPresent("file_size"_L1, fileSize);
    out.write("file_type"_L1, fileType);
    out.writeIfPresent("mime_type"_L1, mimeType);
    out.writeIfPresent("uploaded_by"_L1, uploadedBy);
    out.writeIfPresent("created_at"_L1, createdAt);
}

size_t qHash(const TaskAttachment& a, size_t seed) {
    return Hasher(seed)
        .add(a.id)
        .add(a.taskId)
        .add(a.fileName)
        .add(a.fileUrl)
        .add(a.fileSize)
        .add(a.fileType)
        .add(a.mimeType)
        .add(a.uploadedBy)
        .add(a.createdAt)
        .result();
}

namespace {
// Letters of every script (the Alphabetic property) and numbers of every kind stay, with the
// marks that belong to them; ".", "-" and "_" stay only as themselves, never carrying a mark.
bool keepsCharacter(QStringView cluster, char32_t first) {
    if (cluster == u"." || cluster == u"-" || cluster == u"_") return true;
    const auto c = static_cast<UChar32>(first);
    return u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}
}  // namespace

QString storageSafeFileName(const QString& fileName) {
    QString safe;
    safe.reserve(fileName.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, fileName);
    qsizetype start = 0;
    while (start < fileName.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start) end = fileName.size();
        const QStringView cluster = QStringView(fileName).mid(start, end - start);
        const bool pair = cluster.size() > 1 && cluster.at(0).isHighSurrogate() && cluster.at(1).isLowSurrogate();
        const char32_t first = pair ? QChar::surrogateToUcs4(cluster.at(0), cluster.at(1)) : cluster.at(0).unicode();
        if (keepsCharacter(cluster, first)) safe += cluster;
        else safe += u'_';
        start = end;
    }
    return safe;
}

qint64 uploadMilliseconds(const QDateTime& instant) {
    // QDateTime holds whole milliseconds, so the fraction below one is already cut off.
    return instant.toMSecsSinceEpoch();
}

QString attachmentStoragePath(const QUuid& taskId, const QString& fileName, const QDateTime& uploadedAt) {
    return uuidLower(taskId) + u'/' + QString::number(uploadMilliseconds(uploadedAt)) + u'-' + storageSafeFileName(fileName);
}

std::optional<QString> mimeTypeForFileName(const QString& fileName) {
    const QString extension = QFileInfo(fileName).suffix();
    if (extension.isEmpty()) return std::nullopt;
    // Ask by extension alone: whole-name globs (README, Makefile) must not decide the type.
    static const QMimeDatabase database;
    const QList<QMimeType> types = database.mimeTypesForFileName(u"file."_s + extension);
    for (const QMimeType& type : types)
        if (type.isValid() && !type.isDefault()) return type.name();
    return std::nullopt;
}

}  // namespace velmora
