#include "models/task_dependency.h"

#include "foundation/hashing.h"

namespace velmora {

using namespace Qt::StringLiterals;

DependencyTask DependencyTask::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .title = in.required<QString>("title"_L1),
        .status = in.required<TaskStatus>("status"_L1),
    };
}

void DependencyTask::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("title"_L1, title);
    out.write("status"_L1, status);
}

size_t qHash(const DependencyTask& t, size_t seed) { return Hasher(seed).add(t.id).add(t.title).add(t.status).result(); }

TaskDependency TaskDependency::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .taskId = in.required<QUuid>("task_id"_L1),
        .blockedByTaskId = in.required<QUuid>("blocked_by_task_id"_L1),
        .createdBy = in.optional<QUuid>("created_by"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
        .blockedByTask = in.optional<DependencyTask>("blocked_by"_L1),
        .dependentTask = in.optional<DependencyTask>("dependent"_L1),
    };
}

void TaskDependency::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("task_id"_L1, taskId);
    out.write("blocked_by_task_id"_L1, blockedByTaskId);
    out.writeIfPresent("created_by"_L1, createdBy);
    out.writeIfPresent("created_at"_L1, createdAt);
    out.writeIfPresent("blocked_by"_L1, blockedByTask);
    out.writeIfPresent("dependent"_L1, dependentTask);
}

size_t qHash(const TaskDependency& d, size_t seed) {
    return Hasher(seed)
        .add(d.id)
        .add(d.taskId)
        .add(d.blockedByTaskId)
        .add(d.createdBy)
        .add(d.createdAt)
        .add(d.blockedByTask)
        .add(d.dependentTask)
        .result();
}

}  // namespace velmora
