#include "shell/neighbours/task_services.h"

#include "repositories/repositories.h"

namespace velmora {

TaskListViewModel::TaskListViewModel(QUuid projectId, std::optional<QUuid> workspaceId, std::optional<QUuid> authorId,
                                     QObject* parent)
    : QObject(parent), projectId_(projectId), workspaceId_(workspaceId), authorId_(authorId) {}

void TaskListViewModel::setSelection(const QSet<QUuid>& selection) {
    if (selection_ == selection) return;
    selection_ = selection;
    emit selectionChanged();
}

std::optional<TaskItem> TaskListViewModel::task(const QUuid& id) const {
    for (const TaskItem& task : tasks_) {
        if (task.id == id) return task;
    }
    return std::nullopt;
}

QCoro::Task<void> TaskListViewModel::load() {
    ++loads_;
    co_return;
}

void TaskInspector::open(const TaskItem& task, TaskListViewModel* backing, TaskDetailPresentation presentation) {
    task_ = task;
    taskId_ = task.id;
    backingVM_ = backing;
    presentation_ = presentation;
    emit changed();
}

QCoro::Task<void> TaskInspector::present(QUuid taskId, TaskDetailPresentation presentation) {
    taskId_ = taskId;
    ++presents_;
    QPointer<TaskInspector> self(this);
    const auto repository = Repositories::current().task;
    if (!repository) co_return;
    std::optional<TaskItem> fetched;
    try {
        fetched = co_await repository->fetchTask(taskId);
    } catch (...) {
        // Nothing is shown and nothing is said: the task is gone or out of reach.
    }
    if (!self || !fetched) co_return;
    self->open(*fetched, nullptr, presentation);
}

void TaskInspector::close() {
    const bool was = task_.has_value() || taskId_.has_value();
    task_.reset();
    taskId_.reset();
    backingVM_ = nullptr;
    if (was) emit changed();
}

}  // namespace velmora
