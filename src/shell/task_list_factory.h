#pragma once
// Where the window and the inspector get a project's task list model: one place to build it.
#include <QObject>
#include <QUuid>

#include <optional>

namespace velmora {

struct Repositories;
class TaskListViewModel;

// A list of the project's tasks over the bundle's repositories, owned by `parent`, not loaded
// yet. `withRosters` gives its quick add the workspace's people and projects to read names
// against (the window's list); the inspector's lists only show and edit.
TaskListViewModel* makeTaskListViewModel(const Repositories& repositories, QUuid projectId,
                                         std::optional<QUuid> workspaceId, std::optional<QUuid> authorId,
                                         bool withRosters, QObject* parent);

}  // namespace velmora
