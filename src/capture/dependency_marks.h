#pragma once
// The "waits for" marks of a task in lists and boards: the open tasks it waits on, the open tasks
// it unlocks, and whether it has just become ready because everything it waited on is done.
#include <QHash>
#include <QList>
#include <QUuid>

#include <utility>

#include "foundation/shared_enums.h"
#include "models/task_dependency.h"

namespace velmora {

struct DependencyMarks {
    QList<DependencyTask> waitingOn;  // open tasks it waits for, in link order
    QList<DependencyTask> unlocks;    // open tasks waiting for it, in link order
    bool ready = false;               // to do, waited for something, and all of it is done

    static const DependencyMarks none;

    // One task's marks from the links that touch it.
    static DependencyMarks of(const QUuid& taskId, TaskStatus status, const QList<TaskDependency>& dependencies);
    // Marks by task id, only for tasks with something to show.
    static QHash<QUuid, DependencyMarks> compute(const QList<std::pair<QUuid, TaskStatus>>& tasks,
                                                 const QList<TaskDependency>& dependencies);

    bool isEmpty() const { return waitingOn.isEmpty() && unlocks.isEmpty() && !ready; }
    friend bool operator==(const DependencyMarks&, const DependencyMarks&) = default;
};

}  // namespace velmora
