#pragma once
// The rows hanging off one task: checklist, comments, watchers, "waits for" links, files and
// links, and the e-mail thread or call a task came from. Nothing here counts a local write or
// posts a change: a caller that changes a task's links posts velmoraLinksChanged itself.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "foundation/json_coding.h"
#include "models/checklist_item.h"
#include "models/task_assignee.h"
#include "models/task_attachment.h"
#include "models/task_comment.h"
#include "models/task_dependency.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class TaskDetailRepositoring {
public:
    virtual ~TaskDetailRepositoring() = default;

    // ---- checklist, by sort order ----
    virtual QCoro::Task<QList<ChecklistItem>> fetchChecklist(QUuid taskId) = 0;
    virtual QCoro::Task<QList<ChecklistItem>> fetchChecklists(QList<QUuid> taskIds) = 0;
    virtual QCoro::Task<ChecklistItem> addChecklistItem(ChecklistItemInsert insert) = 0;
    // Ticking stamps the device's time; unticking clears it.
    virtual QCoro::Task<ChecklistItem> setChecklistItemCompletion(bool isCompleted, QUuid itemId) = 0;
    virtual QCoro::Task<void> deleteChecklistItem(QUuid itemId) = 0;

    // ---- comments, oldest first ----
    virtual QCoro::Task<QList<TaskComment>> fetchComments(QUuid taskId) = 0;
    // The AI replies the comment queued.
    virtual QCoro::Task<QList<QueuedAiReply>> postComment(QUuid taskId, QString body, QList<QUuid> mentions) = 0;
    virtual QCoro::Task<TaskComment> editComment(QUuid commentId, QString body) = 0;
    virtual QCoro::Task<void> deleteComment(QUuid commentId) = 0;

    // ---- watchers ----
    virtual QCoro::Task<QList<TaskWatcher>> fetchWatchers(QUuid taskId) = 0;
    virtual QCoro::Task<void> addWatcher(QUuid taskId, QUuid userId, std::optional<QUuid> createdBy) = 0;
    virtual QCoro::Task<void> removeWatcher(QUuid taskId, QUuid userId) = 0;

    // ---- "waits for" links ----
    // What the task waits for, each with the task waited for embedded.
    virtual QCoro::Task<QList<TaskDependency>> fetchBlockers(QUuid taskId) = 0;
    virtual QCoro::Task<QList<TaskDependency>> fetchDependencies(QList<QUuid> taskIds) = 0;
    // What waits for the task, each with the waiting task embedded.
    virtual QCoro::Task<QList<TaskDependency>> fetchDependents(QUuid taskId) = 0;
    // Every link touching one of the tasks, both sides embedded; a link across two chunks of
    // 60 ids comes back once per chunk.
    virtual QCoro::Task<QList<TaskDependency>> fetchDependencyLinks(QList<QUuid> taskIds) = 0;
    virtual QCoro::Task<void> addDependency(QUuid taskId, QUuid blockedByTaskId, std::optional<QUuid> createdBy) = 0;
    virtual QCoro::Task<void> deleteDependency(QUuid linkId) = 0;

    // ---- files and links, newest first ----
    virtual QCoro::Task<QList<TaskAttachment>> fetchAttachments(QUuid taskId) = 0;
    // Stores the bytes in the "attachments" bucket, then the row pointing at them.
    virtual QCoro::Task<TaskAttachment> uploadAttachment(QUuid taskId, QString fileName, QByteArray data,
                                                         std::optional<QUuid> uploadedBy) = 0;
    // Name and address come trimmed; the address doubles as the name when there is none.
    virtual QCoro::Task<TaskAttachment> addLink(QUuid taskId, QString name, QString url, std::optional<QUuid> uploadedBy) = 0;
    // Removes a stored file's object (quietly, when that fails), then the row.
    virtual QCoro::Task<void> deleteAttachment(TaskAttachment attachment) = 0;
    virtual QCoro::Task<void> deleteAttachmentRow(QUuid attachmentId) = 0;
    // A file placed in a task's rich note: stored in the "attachments" bucket (never over
    // noteFileLimit bytes, refused before sending) without an attachment row; answers its
    // public address.
    virtual QCoro::Task<QUrl> uploadNoteFile(QUuid ownerId, QString fileName, QByteArray bytes) = 0;
    static constexpr qint64 noteFileLimit = 52'428'800;

    // ---- where the task came from ----
    virtual QCoro::Task<std::optional<TaskEmailContext>> fetchEmailContext(QUuid taskId) = 0;
    virtual QCoro::Task<std::optional<TaskCallContext>> fetchCallContext(QUuid taskId) = 0;
};

// Bodies this repository writes.
struct ChecklistCompletion {
    bool isCompleted = false;
    std::optional<QDateTime> completedAt;  // written as null when absent

    void toJson(JsonOut& out) const;
};
struct WatcherInsert {
    QUuid taskId;
    QUuid userId;
    std::optional<QUuid> createdBy;

    void toJson(JsonOut& out) const;
};
struct DependencyInsert {
    QUuid taskId;           // the waiting task
    QUuid blockedByTaskId;  // the task waited for
    std::optional<QUuid> createdBy;

    void toJson(JsonOut& out) const;
};
struct AttachmentInsert {
    QUuid taskId;
    QString fileName;
    QString fileUrl;
    AttachmentType fileType = AttachmentType::file;
    std::optional<qint64> fileSize;
    std::optional<QString> mimeType;
    std::optional<QUuid> uploadedBy;

    void toJson(JsonOut& out) const;
};

class SupabaseTaskDetailRepository final : public TaskDetailRepositoring {
public:
    static constexpr qsizetype linkChunkSize = 60;

    explicit SupabaseTaskDetailRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<ChecklistItem>> fetchChecklist(QUuid taskId) override;
    QCoro::Task<QList<ChecklistItem>> fetchChecklists(QList<QUuid> taskIds) override;
    QCoro::Task<ChecklistItem> addChecklistItem(ChecklistItemInsert insert) override;
    QCoro::Task<ChecklistItem> setChecklistItemCompletion(bool isCompleted, QUuid itemId) override;
    QCoro::Task<void> deleteChecklistItem(QUuid itemId) override;

    QCoro::Task<QList<TaskComment>> fetchComments(QUuid taskId) override;
    QCoro::Task<QList<QueuedAiReply>> postComment(QUuid taskId, QString body, QList<QUuid> mentions) override;
    QCoro::Task<TaskComment> editComment(QUuid commentId, QString body) override;
    QCoro::Task<void> deleteComment(QUuid commentId) override;

    QCoro::Task<QList<TaskWatcher>> fetchWatchers(QUuid taskId) override;
    QCoro::Task<void> addWatcher(QUuid taskId, QUuid userId, std::optional<QUuid> createdBy) override;
    QCoro::Task<void> removeWatcher(QUuid taskId, QUuid userId) override;

    QCoro::Task<QList<TaskDependency>> fetchBlockers(QUuid taskId) override;
    QCoro::Task<QList<TaskDependency>> fetchDependencies(QList<QUuid> taskIds) override;
    QCoro::Task<QList<TaskDependency>> fetchDependents(QUuid taskId) override;
    QCoro::Task<QList<TaskDependency>> fetchDependencyLinks(QList<QUuid> taskIds) override;
    QCoro::Task<void> addDependency(QUuid taskId, QUuid blockedByTaskId, std::optional<QUuid> createdBy) override;
    QCoro::Task<void> deleteDependency(QUuid linkId) override;

    QCoro::Task<QList<TaskAttachment>> fetchAttachments(QUuid taskId) override;
    QCoro::Task<TaskAttachment> uploadAttachment(QUuid taskId, QString fileName, QByteArray data,
                                                 std::optional<QUuid> uploadedBy) override;
    QCoro::Task<TaskAttachment> addLink(QUuid taskId, QString name, QString url, std::optional<QUuid> uploadedBy) override;
    QCoro::Task<void> deleteAttachment(TaskAttachment attachment) override;
    QCoro::Task<void> deleteAttachmentRow(QUuid attachmentId) override;
    QCoro::Task<QUrl> uploadNoteFile(QUuid ownerId, QString fileName, QByteArray bytes) override;

    QCoro::Task<std::optional<TaskEmailContext>> fetchEmailContext(QUuid taskId) override;
    QCoro::Task<std::optional<TaskCallContext>> fetchCallContext(QUuid taskId) override;

    // The object path inside the "attachments" bucket that a file's public address names:
    // cut at "?" and percent-decoded (left as it is when it does not decode). None when the
    // address is not one of the bucket's public addresses.
    static std::optional<QString> storedObjectPath(const QString& fileUrl);

private:
    SupabaseClient& client_;
};

}  // namespace velmora
