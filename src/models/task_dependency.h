#pragma once
// "Waits on" links between tasks, each with a short form of the task on either side when the
// read embeds it.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/shared_enums.h"

namespace velmora {

struct DependencyTask {
    QUuid id;
    QString title;
    TaskStatus status = TaskStatus::todo;

    static DependencyTask fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const DependencyTask&, const DependencyTask&) = default;
};
size_t qHash(const DependencyTask& value, size_t seed = 0);

struct TaskDependency {
    QUuid id;
    QUuid taskId;           // the task that waits
    QUuid blockedByTaskId;  // the task waited on
    std::optional<QUuid> createdBy;
    std::optional<QDateTime> createdAt;
    std::optional<DependencyTask> blockedByTask;  // "blocked_by"
    std::optional<DependencyTask> dependentTask;  // "dependent"

    static TaskDependency fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TaskDependency&, const TaskDependency&) = default;
};
size_t qHash(const TaskDependency& value, size_t seed = 0);

}  // namespace velmora
