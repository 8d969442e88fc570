#pragma once
// A project's tasks as the main window shows them until the project page comes: the project's
// name with the list/board switch (the user default the container reads), over the container.
#include <QWidget>

#include <memory>

namespace velmora {

class SegmentedChoice;
class TaskDetailRepositoring;
class TaskListViewModel;
class TasksContainerView;
class UserDefaults;

class ProjectTasksPage : public QWidget {
    Q_OBJECT
public:
    ProjectTasksPage(const QString& projectName, TaskListViewModel& viewModel, UserDefaults& defaults,
                     QWidget* parent = nullptr, std::shared_ptr<TaskDetailRepositoring> links = nullptr);
    TasksContainerView* container() const { return container_; }
    SegmentedChoice* modeChoice() const { return mode_; }

private:
    TasksContainerView* container_ = nullptr;
    SegmentedChoice* mode_ = nullptr;
};

}  // namespace velmora
