#pragma once
// The task statuses waiting in the offline outbox, laid over what reads bring back so that a
// task ticked off while offline still shows as done after a reload. The outbox replaces the
// whole map whenever its queue changes; readers copy it under the lock and work on the copy.
#include <QHash>
#include <QList>
#include <QUuid>

#include <mutex>

#include "foundation/shared_enums.h"
#include "models/calendar_block.h"
#include "models/task_item.h"

namespace velmora {

class QueuedStatuses {
public:
    static QueuedStatuses& shared();

    // Task id → the status of its last queued status change.
    QHash<QUuid, TaskStatus> statuses() const;
    void replaceStatuses(QHash<QUuid, TaskStatus> statuses);

    // The task with its queued status, when one is queued and differs.
    TaskItem overlay(TaskItem task) const;
    // Each task overlaid; order and count kept.
    QList<TaskItem> overlay(QList<TaskItem> tasks) const;
    // The overlaid tasks that are then not done.
    QList<TaskItem> openTasks(QList<TaskItem> tasks) const;
    // Blocks whose embedded task has a queued status get it; blocks without one are unchanged.
    QList<CalendarBlock> overlay(QList<CalendarBlock> blocks) const;

private:
    mutable std::mutex lock_;
    QHash<QUuid, TaskStatus> statuses_;
};

}  // namespace velmora
