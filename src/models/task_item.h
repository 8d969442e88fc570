#pragma once
// A row of `tasks` as the application holds it, with its assignees when the read embeds them,
// and the insert body that creates one.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/json_value.h"
#include "foundation/shared_enums.h"
#include "models/task_assignee.h"
#include "models/task_template_baseline.h"

namespace velmora {

class Clock;

struct TaskInsert {
    QUuid id;  // chosen by the client
    QUuid projectId;
    QString title;
    TaskStatus status = TaskStatus::todo;
    TaskPriority priority = TaskPriority::medium;
    std::optional<QString> description;
    std::optional<QDateTime> deadline;
    std::optional<QDateTime> startDate;  // sent as the UTC day that holds it
    std::optional<qint64> estimatedMinutes;
    std::optional<QUuid> createdBy;
    std::optional<qint64> position;
    std::optional<QUuid> parentTaskId;
    std::optional<TaskSource> source;
    std::optional<QString> externalRef;
    std::optional<QUuid> playbookRunId;
    std::optional<QUuid> templateTaskId;
    std::optional<TaskTemplateBaseline> templateBaseline;

    void toJson(JsonOut& out) const;
};

struct TaskItem {
    QUuid id;
    QUuid projectId;
    QString title;
    std::optional<QString> description;
    std::optional<JSONValue> descriptionRich;
    TaskStatus status = TaskStatus::todo;
    TaskPriority priority = TaskPriority::medium;
    std::optional<QDateTime> startDate;  // a day: midnight UTC
    std::optional<QDateTime> deadline;
    std::optional<qint64> estimatedMinutes;
    std::optional<QUuid> createdBy;
    std::optional<QDateTime> completedAt;
    qint64 rescheduleCount = 0;
    qint64 nudgeCount = 0;
    std::optional<QUuid> parentTaskId;
    std::optional<QUuid> seriesId;
    std::optional<QDateTime> occurrenceDate;  // a day: midnight UTC
    std::optional<qint64> position;
    std::optional<TaskSource> source;
    std::optional<QString> externalRef;
    std::optional<QUuid> templateTaskId;
    std::optional<TaskTemplateBaseline> templateBaseline;
    std::optional<double> graphX;
    std::optional<double> graphY;
    QDateTime createdAt = distantPast();
    QDateTime updatedAt = distantPast();
    std::optional<qint64> actualMinutes;
    std::optional<QString> leftOff;
    std::optional<QDateTime> leftOffAt;
    std::optional<QUuid> leftOffBy;
    std::optional<QDateTime> parkedAt;
    // Absent when the read did not select assignees; empty when it did and nobody is assigned.
    std::optional<QList<TaskAssignee>> assignees;
    // Whether `descriptionRich` reflects the stored note or the column was simply not selected.
    bool richNoteLoaded = false;

    static TaskItem fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TaskItem&, const TaskItem&) = default;

    // The local task standing for a just-created or queued insert.
    static TaskItem fromInsert(const TaskInsert& insert, const Clock& clock);
    static TaskItem fromInsert(const TaskInsert& insert);

    // Every column but the rich note, for list reads.
    static const QString& listColumns();
    // An assignee row with a reduced profile, as list reads embed it.
    static const QString& assigneeColumns();
    // The list columns plus each task's assignee rows with a reduced profile.
    static const QString& selectWithAssignees();

    QList<QUuid> assigneeIds() const;
    bool isOverdue(const Clock& clock) const;
    bool isOverdue() const;
    // Whether the task counts as this user's: assigned to them, or unassigned and theirs.
    bool belongsTo(const QUuid& userId) const;
};
size_t qHash(const TaskItem& value, size_t seed = 0);

// The tasks that count as the user's, plus those whose ids are in `extraTaskIds`, in order.
QList<TaskItem> filterTasksByAssignees(const QList<TaskItem>& tasks, const QUuid& userId, const QSet<QUuid>& extraTaskIds);

}  // namespace velmora
