#pragma once
// A project's documents (stored files and links on its docs tab, rows of `project_attachments`
// with their bytes in the "attachments" bucket) and its brief (the project's description).
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "models/project.h"
#include "models/project_attachment.h"
#include "models/task_attachment.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError; none of these writes counts in LocalWrites.
class ProjectDocsRepositoring {
public:
    virtual ~ProjectDocsRepositoring() = default;
    // Newest first.
    virtual QCoro::Task<QList<ProjectAttachment>> attachments(QUuid projectId) = 0;
    // Removes the stored file (a failure there is ignored: the object may stay), then the row;
    // only a failed row delete is reported.
    virtual QCoro::Task<void> deleteAttachment(ProjectAttachment attachment) = 0;
    // Copies a task's file or link into the project's documents; none when the project already
    // has a document of that exact file name. A copied object stays when the row insert fails.
    virtual QCoro::Task<std::optional<ProjectAttachment>> copyTaskAttachment(TaskAttachment attachment, QUuid projectId,
                                                                             std::optional<QUuid> uploadedBy) = 0;
    // The brief unchanged; none clears it.
    virtual QCoro::Task<Project> updateDescription(std::optional<QString> description, QUuid projectId) = 0;
};

class SupabaseProjectDocsRepository final : public ProjectDocsRepositoring {
public:
    explicit SupabaseProjectDocsRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<ProjectAttachment>> attachments(QUuid projectId) override;
    QCoro::Task<void> deleteAttachment(ProjectAttachment attachment) override;
    QCoro::Task<std::optional<ProjectAttachment>> copyTaskAttachment(TaskAttachment attachment, QUuid projectId,
                                                                     std::optional<QUuid> uploadedBy) override;
    QCoro::Task<Project> updateDescription(std::optional<QString> description, QUuid projectId) override;

    // The MIME type for the file name's extension; none without one or for an unknown one.
    static std::optional<QString> mimeType(const QString& fileName) { return mimeTypeForFileName(fileName); }

private:
    SupabaseClient& client_;
};

// Removes one object of the "attachments" bucket and ignores the outcome: a document's row goes
// whether or not its bytes could be removed.
QCoro::Task<void> removeAttachmentObjectQuietly(const SupabaseClient& client, QString path);

}  // namespace velmora
