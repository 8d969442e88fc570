#pragma once
// What the board needs of a task list's view model: its tasks grouped by status, the selection,
// looking a task up and changing its status. The task list view model implements it.
#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <optional>

#include <qcoro/qcorotask.h>

#include "foundation/shared_enums.h"
#include "models/task_item.h"

namespace velmora {

struct TaskStatusGroup {
    TaskStatus status;
    QList<TaskItem> tasks;
    friend bool operator==(const TaskStatusGroup&, const TaskStatusGroup&) = default;
};

// The four groups in order, each holding the tasks of that status in list order.
QList<TaskStatusGroup> groupByStatus(const QList<TaskItem>& tasks);

class TaskListViewModeling : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Always four groups, To do, In progress, Review, Done, each in list order.
    virtual QList<TaskStatusGroup> statusGroups() const = 0;
    virtual const QSet<QUuid>& selection() const = 0;
    // Makes the selection exactly this task, or empty for none.
    virtual void select(std::optional<QUuid> taskId) = 0;
    virtual std::optional<TaskItem> task(const QUuid& taskId) const = 0;
    // Shows the new status at once, then writes it (failures are the model's to report).
    virtual QCoro::Task<void> setStatus(TaskStatus status, TaskItem task) = 0;

signals:
    void tasksChanged();
    void selectionChanged();
};

}  // namespace velmora
