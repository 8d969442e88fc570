#pragma once
// Tasks on the backend: a project's, a workspace's, the global search, one task with its
// assignees, its rich note and subtasks; and every write to a task row or its assignees.
//
// Reads lay statuses still queued offline over what they bring back. Writes count as local
// writes (so cached screens reload) and announce themselves with velmoraTaskChanged where the
// screens need it; see each operation.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/json_value.h"
#include "foundation/shared_enums.h"
#include "models/nudge_outcome.h"
#include "models/task_item.h"
#include "repositories/task_patch.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class TaskRepositoring {
public:
    virtual ~TaskRepositoring() = default;

    // ---- reads ----
    // A project's tasks with their assignees, by position.
    virtual QCoro::Task<QList<TaskItem>> fetchTasks(QUuid projectId) = 0;
    virtual QCoro::Task<QList<TaskItem>> fetchWorkspaceTasks(QUuid workspaceId, bool withNotes) = 0;
    // Tasks of unarchived projects of the workspaces holding every term (asterisks dropped) in
    // their title or description; latest change first.
    virtual QCoro::Task<QList<TaskItem>> searchTasks(QList<QString> terms, QList<QUuid> workspaceIds, qint64 limit) = 0;
    virtual QCoro::Task<TaskItem> fetchTask(QUuid id) = 0;
    virtual QCoro::Task<QList<TaskAssignee>> fetchAssignees(QUuid taskId) = 0;
    // None when the task has no rich note.
    virtual QCoro::Task<std::optional<JSONValue>> fetchRichNote(QUuid taskId) = 0;
    virtual QCoro::Task<QList<TaskItem>> fetchSubtasks(QUuid parentId) = 0;

    // ---- writes ----
    virtual QCoro::Task<TaskItem> createTask(TaskInsert insert) = 0;
    // Quiet writes do not wake other devices' screens.
    virtual QCoro::Task<TaskItem> updateTask(TaskPatch patch, QUuid taskId, bool quiet) = 0;
    virtual QCoro::Task<TaskItem> setStatus(TaskStatus status, QUuid taskId) = 0;
    // The local calendar day of the date; none clears it.
    virtual QCoro::Task<TaskItem> setStartDate(std::optional<QDateTime> date, QUuid taskId) = 0;
    // Clears deadline and start date and marks the tasks parked at `at`.
    virtual QCoro::Task<void> parkTasks(QList<QUuid> taskIds, QDateTime at) = 0;
    virtual QCoro::Task<TaskItem> moveTask(QUuid taskId, QUuid projectId) = 0;
    // Positions 0, 1, 2… in list order, one request each.
    virtual QCoro::Task<void> reorderTasks(QList<QUuid> taskIds) = 0;
    virtual QCoro::Task<void> deleteTask(QUuid taskId) = 0;
    // People already assigned are skipped.
    virtual QCoro::Task<void> addAssignee(QUuid taskId, QList<QUuid> userIds, std::optional<QUuid> assignedBy) = 0;
    virtual QCoro::Task<void> removeAssignee(QUuid taskId, QUuid userId) = 0;
    virtual QCoro::Task<NudgeOutcome> nudgeTask(QUuid taskId) = 0;
    // The task's id after the move.
    virtual QCoro::Task<QUuid> moveToWorkspace(QUuid taskId, QUuid workspaceId, std::optional<QUuid> assignee) = 0;
};

// Body of one "task_assignees" insert.
struct AssigneeInsert {
    QUuid taskId;
    QUuid userId;
    std::optional<QUuid> assignedBy;

    void toJson(JsonOut& out) const;
};

class SupabaseTaskRepository final : public TaskRepositoring {
public:
    explicit SupabaseTaskRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<TaskItem>> fetchTasks(QUuid projectId) override;
    QCoro::Task<QList<TaskItem>> fetchWorkspaceTasks(QUuid workspaceId, bool withNotes) override;
    QCoro::Task<QList<TaskItem>> searchTasks(QList<QString> terms, QList<QUuid> workspaceIds, qint64 limit) override;
    QCoro::Task<TaskItem> fetchTask(QUuid id) override;
    QCoro::Task<QList<TaskAssignee>> fetchAssignees(QUuid taskId) override;
    QCoro::Task<std::optional<JSONValue>> fetchRichNote(QUuid taskId) override;
    QCoro::Task<QList<TaskItem>> fetchSubtasks(QUuid parentId) override;

    QCoro::Task<TaskItem> createTask(TaskInsert insert) override;
    QCoro::Task<TaskItem> updateTask(TaskPatch patch, QUuid taskId, bool quiet) override;
    QCoro::Task<TaskItem> setStatus(TaskStatus status, QUuid taskId) override;
    QCoro::Task<TaskItem> setStartDate(std::optional<QDateTime> date, QUuid taskId) override;
    QCoro::Task<void> parkTasks(QList<QUuid> taskIds, QDateTime at) override;
    QCoro::Task<TaskItem> moveTask(QUuid taskId, QUuid projectId) override;
    QCoro::Task<void> reorderTasks(QList<QUuid> taskIds) override;
    QCoro::Task<void> deleteTask(QUuid taskId) override;
    QCoro::Task<void> addAssignee(QUuid taskId, QList<QUuid> userIds, std::optional<QUuid> assignedBy) override;
    QCoro::Task<void> removeAssignee(QUuid taskId, QUuid userId) override;
    QCoro::Task<NudgeOutcome> nudgeTask(QUuid taskId) override;
    QCoro::Task<QUuid> moveToWorkspace(QUuid taskId, QUuid workspaceId, std::optional<QUuid> assignee) override;

    // The or-group of one search term: title or description contains it, the term quoted so
    // that nothing in it can change the filter. None for a term that is empty without "*".
    static std::optional<QString> searchCondition(const QString& term);

private:
    QCoro::Task<QList<TaskItem>> fetchTasksInTwoSteps(QUuid projectId);
    // PATCH of one task asking for the stored row back.
    QCoro::Task<TaskItem> patchTask(QJsonObject body, QUuid taskId, bool quiet);

    SupabaseClient& client_;
};

}  // namespace velmora
