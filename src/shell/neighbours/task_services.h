#pragma once
// The task sheet as far as the main window and the inspector read and drive it: how a task
// detail is shown and the sheet's model. The list model is the task list's own. The task detail
// subsystem replaces this file.
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "models/task_item.h"
#include "sync/realtime_service.h"
#include "tasks/task_detail_view_model.h"
#include "tasks/task_list_view_model.h"

namespace velmora {

// How a task detail is shown: beside its origin (that view's id) or as a centred dialog.
struct TaskDetailPresentation {
    enum class Kind { anchored, dialog };
    Kind kind = Kind::dialog;
    QUuid origin;
    static TaskDetailPresentation dialog() { return {}; }
    static TaskDetailPresentation anchored(const QUuid& origin) { return {Kind::anchored, origin}; }
    friend bool operator==(const TaskDetailPresentation&, const TaskDetailPresentation&) = default;
};


}  // namespace velmora
