#include "shell/task_list_factory.h"

#include "shell/neighbours/task_services.h"

namespace velmora {

TaskListViewModel* makeTaskListViewModel(QUuid projectId, std::optional<QUuid> workspaceId,
                                         std::optional<QUuid> authorId, QObject* parent) {
    return new TaskListViewModel(projectId, workspaceId, authorId, parent);
}

}  // namespace velmora
