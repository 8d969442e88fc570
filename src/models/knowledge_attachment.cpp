#include "models/knowledge_attachment.h"

#include "foundation/hashing.h"
#include "foundation/uuid_text.h"

using namespace Qt::StringLiterals;

namespace velmora {

QString fileSizeLabel(qint64 bytes) {
    // Decimal units, as file sizes are usually shown on desktops.
    if (bytes == 1) return u"1 byte"_s;
    if (bytes < 1000) return QString::number(bytes) + u" bytes"_s;
    static const std::array<std::pair<const char*, int>, 5> units{
        {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}}};
    double value = double(bytes);
    std::size_t unit = 0;
    value /= 1000.0;
    while (value >= 999.5 && unit + 1 < units.size()) {
        value /= 1000.0;
        ++unit;
    }
    QString number = QString::number(value, 'f', units[unit].second);
    if (number.contains(u'.')) {
        while (number.endsWith(u'0')) number.chop(1);
        if (number.endsWith(u'.')) number.chop(1);
    }
    return number + u' ' + QLatin1StringView(units[unit].first);
}

std::optional<QString> KnowledgeAttachment::sizeLabel() const {
    if (fileType == AttachmentType::link || !fileSize || *fileSize <= 0) return std::nullopt;
    return fileSizeLabel(*fileSize);
}

QString KnowledgeAttachment::symbolName() const {
    if (fileType == AttachmentType::link) return u"link"_s;
    if (!mimeType) return u"doc"_s;
    if (mimeType->startsWith(u"image/"_s)) return u"photo"_s;
    if (mimeType->startsWith(u"video/"_s)) return u"play.rectangle"_s;
    if (mimeType->contains(u"pdf"_s)) return u"doc.richtext"_s;
    if (mimeType->startsWith(u"text/"_s)) return u"doc.text"_s;
    return u"doc"_s;
}

std::optional<QString> KnowledgeAttachment::textStatusNote() const {
    if (fileType == AttachmentType::link) return std::nullopt;
    switch (textStatus) {
    case KnowledgeTextStatus::ok: return u"Ask can read this"_s;
    case KnowledgeTextStatus::empty: return u"No text inside, so Ask can't read it"_s;
    case KnowledgeTextStatus::failed: return u"This one wouldn't open for reading"_s;
    case KnowledgeTextStatus::pending:
    case KnowledgeTextStatus::unsupported: break;
    }
    return std::nullopt;
}

KnowledgeAttachment KnowledgeAttachment::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .entryId = in.required<QUuid>("entry_id"_L1),
        .fileName = in.defaulted<QString>("file_name"_L1, u"Untitled"_s),
        .fileUrl = in.defaulted<QString>("file_url"_L1, QString()),
        .fileType = in.defaulted<AttachmentType>("file_type"_L1, AttachmentType::file),
        .fileSize = in.optional<qint64>("file_size"_L1),
        .mimeType = in.optional<QString>("mime_type"_L1),
        .uploadedBy = in.optional<QUuid>("uploaded_by"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
        .textStatus = in.defaulted<KnowledgeTextStatus>("text_status"_L1, KnowledgeTextStatus::pending),
    };
}

void KnowledgeAttachment::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("entry_id"_L1, entryId);
    out.write("file_name"_L1, fileName);
    out.write("file_url"_L1, fileUrl);
    out.write("file_type"_L1, fileType);
    out.writeIfPresent("file_size"_L1, fileSize);
    out.writeIfPresent("mime_type"_L1, mimeType);
    out.writeIfPresent("uploaded_by"_L1, uploadedBy);
    out.writeIfPresent("created_at"_L1, createdAt);
    out.write("text_status"_L1, textStatus);
}

size_t qHash(const KnowledgeAttachment& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.entryId).add(v.fileName).add(v.fileUrl).add(v.fileType).add(v.fileSize).add(v.mimeType)
        .add(v.uploadedBy).add(v.createdAt).add(v.textStatus)
        .result();
}

std::optional<QString> PendingKnowledgeAttachment::sizeLabel() const {
    if (!data || data->isEmpty()) return std::nullopt;
    return fileSizeLabel(data->size());
}

size_t qHash(const PendingKnowledgeAttachment& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.name).add(v.data).add(v.link).result();
}

void KnowledgeAttachmentInsert::toJson(JsonOut& out) const {
    out.write("entry_id"_L1, entryId);
    out.write("file_name"_L1, fileName);
    out.write("file_url"_L1, fileUrl);
    out.write("file_type"_L1, fileType);
    out.writeIfPresent("file_size"_L1, fileSize);
    out.writeIfPresent("mime_type"_L1, mimeType);
    out.writeIfPresent("uploaded_by"_L1, uploadedBy);
    out.writeIfPresent("extracted_text"_L1, extractedText);
    out.write("text_status"_L1, textStatus);
}

std::optional<QString> normalizedLink(const QString& typed) {
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QString lower = trimmed.toLower();
    if (lower.startsWith(u"http://"_s) || lower.startsWith(u"https://"_s)) return trimmed;
    return u"https://"_s + trimmed;
}

QString knowledgeStoragePath(const QUuid& entryId, const QString& fileName, const QDateTime& moment) {
    return u"knowledge/"_s + uuidLower(entryId) + u'/' + QString::number(uploadMilliseconds(moment)) + u'-' +
           storageSafeFileName(fileName);
}

}  // namespace velmora
