#include "capture/dependency_marks.h"

namespace velmora {

const DependencyMarks DependencyMarks::none{};

DependencyMarks DependencyMarks::of(const QUuid& taskId, TaskStatus status, const QList<TaskDependency>& dependencies) {
    DependencyMarks marks;
    qsizetype blockers = 0;
    for (const TaskDependency& link : dependencies) {
        if (link.taskId != taskId || !link.blockedByTask) continue;
        ++blockers;
        if (link.blockedByTask->status != TaskStatus::done) marks.waitingOn.append(*link.blockedByTask);
    }
    if (status == TaskStatus::done) return marks;
    for (const TaskDependency& link : dependencies) {
        if (link.blockedByTaskId != taskId || !link.dependentTask) continue;
        if (link.dependentTask->status != TaskStatus::done) marks.unlocks.append(*link.dependentTask);
    }
    marks.ready = status == TaskStatus::todo && blockers > 0 && marks.waitingOn.isEmpty();
    return marks;
}

QHash<QUuid, DependencyMarks> DependencyMarks::compute(const QList<std::pair<QUuid, TaskStatus>>& tasks,
                                                       const QList<TaskDependency>& dependencies) {
    QHash<QUuid, QList<TaskDependency>> filed;
    for (const TaskDependency& link : dependencies) {
        filed[link.taskId].append(link);
        if (link.blockedByTaskId != link.taskId) filed[link.blockedByTaskId].append(link);
    }
    QHash<QUuid, DependencyMarks> out;
    for (const auto& [id, status] : tasks) {
        DependencyMarks marks = of(id, status, filed.value(id));
        if (!marks.isEmpty()) out.insert(id, std::move(marks));
    }
    return out;
}

}  // namespace velmora
