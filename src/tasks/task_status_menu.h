#pragma once
// The status vocabulary every task view shares, and the four menu items that change a task's
// status (placed inside the menus of rows, cards and sheets).
#include <QString>

#include <array>
#include <functional>

#include "foundation/shared_enums.h"

class QMenu;

namespace velmora {

// To do, In progress, Review, Done: the order every task view lists statuses in.
inline constexpr std::array<TaskStatus, 4> taskStatusOrder{TaskStatus::todo, TaskStatus::inProgress, TaskStatus::review,
                                                           TaskStatus::done};
QString taskStatusLabel(TaskStatus status);

// One item per status; the current one carries the "checkmark" symbol and choosing it does
// nothing, any other calls onChange with its status.
struct TaskStatusMenuItems {
    TaskStatus current;
    std::function<void(TaskStatus)> onChange;

    void addTo(QMenu& menu) const;
};

}  // namespace velmora
