#include "shell/neighbours/task_services.h"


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

}  // namespace velmora
