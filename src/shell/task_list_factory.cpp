#include "shell/task_list_factory.h"

#include "capture/capture_rosters.h"
#include "repositories/repositories.h"
#include "tasks/task_list_view_model.h"

namespace velmora {

TaskListViewModel* makeTaskListViewModel(const Repositories& repositories, QUuid projectId,
                                         std::optional<QUuid> workspaceId, std::optional<QUuid> authorId,
                                         bool withRosters, QObject* parent) {
    std::shared_ptr<CaptureRosters> rosters;
    if (withRosters) rosters = CaptureRosters::from(repositories);
    return new TaskListViewModel(repositories.task, projectId, workspaceId, authorId, std::move(rosters),
                                 std::nullopt, parent);
}

}  // namespace velmora
