#include "tasks/task_list_source.h"

#include "tasks/task_status_menu.h"

namespace velmora {

QList<TaskStatusGroup> groupByStatus(const QList<TaskItem>& tasks) {
    QList<TaskStatusGroup> groups;
    for (TaskStatus status : taskStatusOrder) {
        TaskStatusGroup group{status, {}};
        for (const TaskItem& task : tasks)
            if (task.status == status) group.tasks.append(task);
        groups.append(std::move(group));
    }
    return groups;
}

}  // namespace velmora
