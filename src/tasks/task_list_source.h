#pragma once
// What the task views and the task sheet need of a task list's view model: its tasks grouped by
// status, the selection, looking a task up, and every edit of a task row. The task list view
// model implements it; views and the sheet hold only this interface.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

#include <qcoro/qcorotask.h>

#include "foundation/json_coding.h"
#include "foundation/json_value.h"
#include "foundation/shared_enums.h"
#include "models/task_item.h"
#include "sync/realtime_service.h"
#include "tasks/task_rich_note.h"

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
    virtual QList<TaskStatusGroup> columns() const = 0;
    virtual const QSet<QUuid>& selection() const = 0;
    // An equal set is silent.
    virtual void setSelection(const QSet<QUuid>& selection) = 0;
    // Makes the selection exactly this task, or empty for none.
    virtual void select(std::optional<QUuid> taskId) = 0;
    virtual std::optional<TaskItem> task(const QUuid& taskId) const = 0;
    // The selected tasks in list order.
    virtual QList<TaskItem> selectedTasks() const = 0;
    // One realtime change (of any table); answers whether the tasks changed.
    virtual bool applyChange(const RealtimeService::Change& change) = 0;

    // ---- status, deletion and start date
    // Shows the new status at once, then writes it (failures are the model's to report).
    virtual QCoro::Task<void> setStatus(TaskStatus status, TaskItem task) = 0;
    virtual QCoro::Task<void> deleteTask(TaskItem task) = 0;
    virtual QCoro::Task<void> setStatusForSelection(TaskStatus status) = 0;
    virtual QCoro::Task<void> deleteSelection() = 0;
    virtual QCoro::Task<void> setStartDate(PatchField<QDateTime> date, QUuid taskId) = 0;

    // ---- edits of one task's fields (shown at once, undone when the backend refuses; a task the
    // list does not hold is left alone and nothing is sent: the sheet then writes it itself)
    virtual QCoro::Task<void> setPriority(TaskPriority priority, QUuid taskId) = 0;
    virtual QCoro::Task<void> setDeadline(PatchField<QDateTime> deadline, QUuid taskId) = 0;
    virtual QCoro::Task<void> setEstimate(std::optional<qint64> minutes, QUuid taskId) = 0;
    virtual QCoro::Task<void> rename(QString title, QUuid taskId) = 0;
    virtual QCoro::Task<void> setDescription(std::optional<JSONValue> document, QString text, QUuid taskId) = 0;
    virtual QCoro::Task<void> moveToProject(QUuid taskId, QUuid projectId) = 0;
    // Moves rows inside one status group (offsets counted in that group).
    virtual QCoro::Task<void> reorder(TaskStatus status, QSet<int> offsets, int destination) = 0;
    // The project's tasks again from the backend, without the loading state.
    virtual QCoro::Task<void> refresh() = 0;
    // Puts a loaded rich note into the task's entry; nothing is sent.
    virtual void applyRichNote(TaskRichNote note) = 0;
    virtual const QList<TaskItem>& tasks() const = 0;

signals:
    // After every change of the tasks (an edit in place, an append, a removal or a whole list).
    void tasksChanged();
    // Just before tasksChanged when one entry's fields changed in place.
    void entryChanged(const QUuid& taskId);
    // Just before tasksChanged when the whole list was assigned.
    void tasksReplaced();
    void selectionChanged();
};

}  // namespace velmora
