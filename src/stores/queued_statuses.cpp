#include "stores/queued_statuses.h"

namespace velmora {

namespace {
void apply(const QHash<QUuid, TaskStatus>& statuses, TaskItem& task) {
    const auto it = statuses.constFind(task.id);
    if (it != statuses.constEnd() && *it != task.status) task.status = *it;
}
}  // namespace

QueuedStatuses& QueuedStatuses::shared() {
    static QueuedStatuses statuses;
    return statuses;
}

QHash<QUuid, TaskStatus> QueuedStatuses::statuses() const {
    const std::lock_guard guard(lock_);
    return statuses_;
}

void QueuedStatuses::replaceStatuses(QHash<QUuid, TaskStatus> statuses) {
    const std::lock_guard guard(lock_);
    statuses_ = std::move(statuses);
}

TaskItem QueuedStatuses::overlay(TaskItem task) const {
    apply(statuses(), task);
    return task;
}

QList<TaskItem> QueuedStatuses::overlay(QList<TaskItem> tasks) const {
    const QHash<QUuid, TaskStatus> queued = statuses();
    if (queued.isEmpty()) return tasks;
    for (TaskItem& task : tasks) apply(queued, task);
    return tasks;
}

QList<TaskItem> QueuedStatuses::openTasks(QList<TaskItem> tasks) const {
    QList<TaskItem> open = overlay(std::move(tasks));
    open.removeIf([](const TaskItem& task) { return task.status == TaskStatus::done; });
    return open;
}

QList<CalendarBlock> QueuedStatuses::overlay(QList<CalendarBlock> blocks) const {
    const QHash<QUuid, TaskStatus> queued = statuses();
    if (queued.isEmpty()) return blocks;
    for (CalendarBlock& block : blocks) {
        if (!block.task) continue;
        const auto it = queued.constFind(block.taskId);
        if (it != queued.constEnd()) block.task->status = *it;
    }
    return blocks;
}

}  // namespace velmora
