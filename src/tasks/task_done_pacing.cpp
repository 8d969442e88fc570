#include "tasks/task_done_pacing.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include "foundation/clock.h"

namespace velmora {

namespace {

QCoro::Task<void> pace(QPointer<TaskDonePacing> pacing, TaskStatus target,
                       std::function<void(TaskStatus)> onToggle, std::function<void()> settle) {
    Clock& clock = Clock::system();
    co_await clock.sleepUnlessCancelled(TaskDonePacing::writeDelay, CancellationToken());
    if (onToggle) onToggle(target);
    co_await clock.sleepUnlessCancelled(TaskDonePacing::hold, CancellationToken());
    if (pacing) settle();
}

}  // namespace

TaskDonePacing::TaskDonePacing(QObject* parent) : QObject(parent) {}

TaskStatus TaskDonePacing::tickTarget(TaskStatus current) {
    return current == TaskStatus::done ? TaskStatus::todo : TaskStatus::done;
}

void TaskDonePacing::tick(const QUuid& taskId, TaskStatus current, bool reduceMotion,
                          std::function<void(TaskStatus)> onToggle) {
    if (pending_.contains(taskId)) return;
    const TaskStatus target = tickTarget(current);
    if (current == TaskStatus::done || reduceMotion) {
        if (onToggle) onToggle(target);
        return;
    }
    setPending(taskId, true);
    QPointer<TaskDonePacing> self(this);
    pace(self, target, std::move(onToggle), [self, taskId] { self->setPending(taskId, false); });
}

void TaskDonePacing::setPending(const QUuid& taskId, bool pending) {
    const bool changed = pending ? !pending_.contains(taskId) : pending_.remove(taskId);
    if (pending) pending_.insert(taskId);
    if (changed) emit pendingChanged(taskId, pending);
}

}  // namespace velmora
