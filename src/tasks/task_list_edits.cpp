// The task list's edits (with task_list_view_model.cpp): status changes with their sound and the
// offline outbox, deletions, the selection's bulk changes, the shared edit flow and the edits
// that use it, moving, reordering, the quiet refresh and the rich note.
#include <QPointer>

#include <algorithm>

#include "foundation/clock.h"
#include "platform/task_sounds.h"
#include "repositories/task_repository.h"
#include "stores/mutation.h"
#include "stores/pending_writes.h"
#include "tasks/task_list_view_model.h"
#include "tasks/task_status_menu.h"

namespace velmora {

// ---- status and deletion

QCoro::Task<void> TaskListViewModel::setStatus(TaskStatus status, TaskItem task) {
    const qsizetype index = indexOf(task.id);
    if (index < 0) co_return;
    QPointer<TaskListViewModel> self(this);
    const std::shared_ptr<TaskRepositoring> repository = repository_;
    const QUuid taskId = task.id;
    const TaskItem before = tasks_[index];
    TaskItem changed = before;
    changed.status = status;
    replaceEntry(index, changed);
    if (status == TaskStatus::done && before.status != TaskStatus::done)
        sounds().play(TaskSounds::Cue::completed, Clock::system().now());
    else if (status != TaskStatus::done && before.status == TaskStatus::done)
        sounds().play(TaskSounds::Cue::reopened, Clock::system().now());

    std::exception_ptr failure;
    try {
        TaskItem stored = co_await repository->setStatus(status, taskId);
        if (self) self->replaceById(taskId, std::move(stored));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    const bool held = co_await PendingWrites::shared().holdIfOffline(Mutation::setTaskStatus(taskId, status), failure);
    if (!self || held) co_return;
    replaceById(taskId, before);
    showFailure(failure);
}

QCoro::Task<void> TaskListViewModel::deleteTask(TaskItem task) {
    QPointer<TaskListViewModel> self(this);
    const std::shared_ptr<TaskRepositoring> repository = repository_;
    const QList<TaskItem> before = tasks_;
    removeAll(task.id);
    std::exception_ptr failure;
    try {
        co_await repository->deleteTask(task.id);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    setTasks(before);
    showFailure(failure);
}

QCoro::Task<void> TaskListViewModel::setStatusForSelection(TaskStatus status) {
    QPointer<TaskListViewModel> self(this);
    const QList<TaskItem> chosen = selectedTasks();
    for (const TaskItem& task : chosen) {
        if (task.status == status) continue;
        co_await setStatus(status, task);
        if (!self) co_return;
    }
}

QCoro::Task<void> TaskListViewModel::deleteSelection() {
    QPointer<TaskListViewModel> self(this);
    const QList<TaskItem> chosen = selectedTasks();
    for (const TaskItem& task : chosen) {
        co_await deleteTask(task);
        if (!self) co_return;
    }
    setSelection({});
}

// ---- the shared edit flow

namespace {

std::optional<QDateTime> patchedDate(const PatchField<QDateTime>& field, const std::optional<QDateTime>& current) {
    if (field.isUnset()) return current;
    return field.isSet() ? std::optional<QDateTime>(field.value()) : std::nullopt;
}

}  // namespace

QCoro::Task<void> TaskListViewModel::applyPatch(QUuid taskId, TaskPatch patch, std::function<void(TaskItem&)> change) {
    const qsizetype index = indexOf(taskId);
    if (index < 0) co_return;
    QPointer<TaskListViewModel> self(this);
    const std::shared_ptr<TaskRepositoring> repository = repository_;
    const TaskItem before = tasks_[index];
    TaskItem changed = before;
    if (change) change(changed);
    replaceEntry(index, std::move(changed));
    std::exception_ptr failure;
    try {
        TaskItem stored = co_await repository->updateTask(std::move(patch), taskId, false);
        if (self) self->replaceById(taskId, std::move(stored));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    replaceById(taskId, before);
    showFailure(failure);
}

QCoro::Task<void> TaskListViewModel::setStartDate(PatchField<QDateTime> date, QUuid taskId) {
    TaskPatch patch;
    patch.startDate = date;
    return applyPatch(taskId, std::move(patch), [date](TaskItem& task) { task.startDate = patchedDate(date, task.startDate); });
}

QCoro::Task<void> TaskListViewModel::setPriority(TaskPriority priority, QUuid taskId) {
    TaskPatch patch;
    patch.priority = priority;
    return applyPatch(taskId, std::move(patch), [priority](TaskItem& task) { task.priority = priority; });
}

QCoro::Task<void> TaskListViewModel::setDeadline(PatchField<QDateTime> deadline, QUuid taskId) {
    TaskPatch patch;
    patch.deadline = deadline;
    return applyPatch(taskId, std::move(patch),
                      [deadline](TaskItem& task) { task.deadline = patchedDate(deadline, task.deadline); });
}

QCoro::Task<void> TaskListViewModel::setEstimate(std::optional<qint64> minutes, QUuid taskId) {
    TaskPatch patch;
    patch.estimatedMinutes = PatchField<qint64>::fromOptional(minutes);
    return applyPatch(taskId, std::move(patch), [minutes](TaskItem& task) { task.estimatedMinutes = minutes; });
}

QCoro::Task<void> TaskListViewModel::rename(QString title, QUuid taskId) {
    const QString trimmed = title.trimmed();  // Unicode white space and line breaks
    if (trimmed.isEmpty()) co_return;
    TaskPatch patch;
    patch.title = trimmed;
    std::function<void(TaskItem&)> change = [trimmed](TaskItem& task) { task.title = trimmed; };
    co_await applyPatch(taskId, std::move(patch), std::move(change));
}

QCoro::Task<void> TaskListViewModel::setDescription(std::optional<JSONValue> document, QString text, QUuid taskId) {
    const QString trimmed = text.trimmed();
    const std::optional<QString> description = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    TaskPatch patch;
    patch.description = PatchField<QString>::fromOptional(description);
    patch.descriptionRich = PatchField<JSONValue>::fromOptional(document);
    return applyPatch(taskId, std::move(patch), [description, document](TaskItem& task) {
        task.description = description;
        task.descriptionRich = document;
    });
}

// ---- moving, reordering, refreshing

QCoro::Task<void> TaskListViewModel::moveToProject(QUuid taskId, QUuid projectId) {
    const qsizetype index = indexOf(taskId);
    if (index < 0 || tasks_[index].projectId == projectId) co_return;
    QPointer<TaskListViewModel> self(this);
    const std::shared_ptr<TaskRepositoring> repository = repository_;
    const TaskItem before = tasks_[index];
    std::exception_ptr failure;
    try {
        co_await repository->moveTask(taskId, projectId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        replaceById(taskId, before);
        showFailure(failure);
        co_return;
    }
    removeAll(taskId);
    QSet<QUuid> selection = selection_;
    selection.remove(taskId);
    setSelection(selection);
}

namespace {

// The group with the rows at `offsets` moved before the row at `destination` (the end when it
// is the group's size), keeping their order.
QList<TaskItem> movedGroup(const QList<TaskItem>& group, const QSet<int>& offsets, int destination) {
    QList<TaskItem> moved;
    QList<TaskItem> rest;
    int before = 0;
    for (int i = 0; i < group.size(); ++i) {
        if (offsets.contains(i)) {
            moved.append(group[i]);
            if (i < destination) ++before;
        } else {
            rest.append(group[i]);
        }
    }
    const qsizetype at = std::clamp<qsizetype>(destination - before, 0, rest.size());
    QList<TaskItem> out = rest.mid(0, at);
    out.append(moved);
    out.append(rest.mid(at));
    return out;
}

}  // namespace

QCoro::Task<void> TaskListViewModel::reorder(TaskStatus status, QSet<int> offsets, int destination) {
    QPointer<TaskListViewModel> self(this);
    const std::shared_ptr<TaskRepositoring> repository = repository_;
    QList<TaskItem> reordered;
    QList<QUuid> ids;
    for (TaskStatus each : taskStatusOrder) {
        QList<TaskItem> group;
        for (const TaskItem& task : std::as_const(tasks_))
            if (task.status == each) group.append(task);
        if (each == status) group = movedGroup(group, offsets, destination);
        reordered.append(group);
    }
    ids.reserve(reordered.size());
    for (const TaskItem& task : std::as_const(reordered)) ids.append(task.id);
    const QList<TaskItem> old = tasks_;
    setTasks(reordered);
    std::exception_ptr failure;
    try {
        co_await repository->reorderTasks(ids);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    setTasks(old);
    showFailure(failure);
}

QCoro::Task<void> TaskListViewModel::refresh() {
    QPointer<TaskListViewModel> self(this);
    const std::shared_ptr<TaskRepositoring> repository = repository_;
    QList<TaskItem> fetched;
    std::exception_ptr failure;
    try {
        fetched = co_await repository->fetchTasks(projectId_);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        showFailure(failure);
        co_return;
    }
    setTasks(fetched);
}

void TaskListViewModel::applyRichNote(TaskRichNote note) {
    const qsizetype index = indexOf(note.taskId);
    if (index < 0) return;
    TaskItem changed = tasks_[index];
    changed.descriptionRich = std::move(note.document);
    replaceEntry(index, changed);
    changed.richNoteLoaded = true;
    replaceEntry(index, std::move(changed));
}

}  // namespace velmora
