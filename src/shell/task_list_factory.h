#pragma once
// Where the window and the inspector get a project's task list model: one place to build it,
// so the list's own model can take over without touching its callers.
#include <QObject>
#include <QUuid>

#include <optional>

namespace velmora {

class TaskListViewModel;

// A list of the project's tasks, owned by `parent`, not loaded yet.
TaskListViewModel* makeTaskListViewModel(QUuid projectId, std::optional<QUuid> workspaceId,
                                         std::optional<QUuid> authorId, QObject* parent);

}  // namespace velmora
