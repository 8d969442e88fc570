#include "models/project_attachment.h"

#include <QLocale>

#include "foundation/hashing.h"
#include "foundation/hex_color.h"
#include "foundation/uuid_text.h"

namespace velmora {

using namespace Qt::StringLiterals;

ProjectAttachment ProjectAttachment::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .projectId = in.required<QUuid>("project_id"_L1),
        .fileName = in.defaulted<QString>("file_name"_L1, u"Untitled"_s),
        .fileUrl = in.defaulted<QString>("file_url"_L1, QString()),
        .fileSize = in.optional<qint64>("file_size"_L1),
        .fileType = in.defaulted<AttachmentType>("file_type"_L1, AttachmentType::file),
        .mimeType = in.optional<QString>("mime_type"_L1),
        .uploadedBy = in.optional<QUuid>("uploaded_by"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
    };
}

void ProjectAttachment::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("project_id"_L1, projectId);
    out.write("file_name"_L1, fileName);
    out.write("file_url"_L1, fileUrl);
    out.writeIfPresent("file_size"_L1, fileSize);
    out.write("file_type"_L1, fileType);
    out.writeIfPresent("mime_type"_L1, mimeType);
    out.writeIfPresent("uploaded_by"_L1, uploadedBy);
    out.writeIfPresent("created_at"_L1, createdAt);
}

std::optional<QString> ProjectAttachment::sizeLabel() const {
    if (fileType == AttachmentType::link) return std::nullopt;
    if (!fileSize || *fileSize <= 0) return std::nullopt;
    // File sizes count in powers of 1000, as file managers show them ("1.5 MB").
    if (*fileSize == 1) return u"1 byte"_s;
    return QLocale::system().formattedDataSize(*fileSize, 1, QLocale::DataSizeSIFormat);
}

size_t qHash(const ProjectAttachment& a, size_t seed) {
    return Hasher(seed)
        .add(a.id)
        .add(a.projectId)
        .add(a.fileName)
        .add(a.fileUrl)
        .add(a.fileSize)
        .add(a.fileType)
        .add(a.mimeType)
        .add(a.uploadedBy)
        .add(a.createdAt)
        .result();
}

void ProjectAttachmentInsert::toJson(JsonOut& out) const {
    out.write("project_id"_L1, projectId);
    out.write("file_name"_L1, fileName);
    out.write("file_url"_L1, fileUrl);
    out.write("file_type"_L1, fileType);
    out.writeIfPresent("file_size"_L1, fileSize);
    out.writeIfPresent("mime_type"_L1, mimeType);
    out.writeIfPresent("uploaded_by"_L1, uploadedBy);
}

QString projectAttachmentStoragePath(const QUuid& projectId, const QString& fileName, const QDateTime& uploadedAt) {
    return u"project/"_s + uuidLower(projectId) + u'/' + QString::number(uploadMilliseconds(uploadedAt)) + u'-'
        + storageSafeFileName(fileName);
}

ProjectDependency ProjectDependency::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .projectId = in.required<QUuid>("project_id"_L1),
        .blockedByProjectId = in.required<QUuid>("blocked_by_project_id"_L1),
        .createdBy = in.optional<QUuid>("created_by"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
    };
}

void ProjectDependency::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("project_id"_L1, projectId);
    out.write("blocked_by_project_id"_L1, blockedByProjectId);
    out.writeIfPresent("created_by"_L1, createdBy);
    out.writeIfPresent("created_at"_L1, createdAt);
}

size_t qHash(const ProjectDependency& d, size_t seed) {
    return Hasher(seed).add(d.id).add(d.projectId).add(d.blockedByProjectId).add(d.createdBy).add(d.createdAt).result();
}

void ProjectDependencyInsert::toJson(JsonOut& out) const {
    out.write("project_id"_L1, projectId);
    out.write("blocked_by_project_id"_L1, blockedByProjectId);
    out.writeIfPresent("created_by"_L1, createdBy);
}

std::optional<std::array<double, 3>> ProjectLabel::rgbComponents(const QString& hex) {
    const auto value = readHexColor(hex);
    if (!value) return std::nullopt;
    return std::array<double, 3>{((*value >> 16) & 0xFF) / 255.0, ((*value >> 8) & 0xFF) / 255.0, (*value & 0xFF) / 255.0};
}

size_t qHash(const ProjectLabel& l, size_t seed) { return Hasher(seed).add(l.id).add(l.name).add(l.hex).result(); }

}  // namespace velmora
