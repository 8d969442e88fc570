#pragma once
// Files and links filed on a project, project-to-project waits, and the small label that
// shows a project's name and colour next to tasks and events.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

#include "foundation/json_coding.h"
#include "models/task_attachment.h"

namespace velmora {

struct ProjectAttachment {
    QUuid id;
    QUuid projectId;
    QString fileName = QStringLiteral("Untitled");
    QString fileUrl;
    std::optional<qint64> fileSize;
    AttachmentType fileType = AttachmentType::file;
    std::optional<QString> mimeType;
    std::optional<QUuid> uploadedBy;
    std::optional<QDateTime> createdAt;

    static ProjectAttachment fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const ProjectAttachment&, const ProjectAttachment&) = default;

    // The size a file row shows ("1.5 MB"); none for links and for unknown or empty sizes.
    std::optional<QString> sizeLabel() const;
};
size_t qHash(const ProjectAttachment& value, size_t seed = 0);

struct ProjectAttachmentInsert {
    QUuid projectId;
    QString fileName;
    QString fileUrl;
    AttachmentType fileType = AttachmentType::file;
    std::optional<qint64> fileSize;
    std::optional<QString> mimeType;
    std::optional<QUuid> uploadedBy;

    void toJson(JsonOut& out) const;
};

// "project/<project id, lower case>/<milliseconds>-<safe name>" in the "attachments" bucket.
QString projectAttachmentStoragePath(const QUuid& projectId, const QString& fileName, const QDateTime& uploadedAt);

struct ProjectDependency {
    QUuid id;
    QUuid projectId;           // the project that waits
    QUuid blockedByProjectId;  // the project it waits for
    std::optional<QUuid> createdBy;
    std::optional<QDateTime> createdAt;

    static ProjectDependency fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const ProjectDependency&, const ProjectDependency&) = default;
};
size_t qHash(const ProjectDependency& value, size_t seed = 0);

struct ProjectDependencyInsert {
    QUuid projectId;
    QUuid blockedByProjectId;
    std::optional<QUuid> createdBy;

    void toJson(JsonOut& out) const;
};

struct ProjectLabel {
    QUuid id;
    QString name;
    std::optional<QString> hex;

    friend bool operator==(const ProjectLabel&, const ProjectLabel&) = default;

    // Red, green and blue from 0 to 1 for "#RRGGBB" or "RRGGBB"; none for anything else.
    static std::optional<std::array<double, 3>> rgbComponents(const QString& hex);
};
size_t qHash(const ProjectLabel& value, size_t seed = 0);

}  // namespace velmora
