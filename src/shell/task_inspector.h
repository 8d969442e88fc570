#pragma once
// The one place every screen shows a task's full detail through: the task on show, the list
// model the detail works against, how it is presented, what to run after a close, and the trail
// of tasks the user came from while following links between tasks.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "models/task_item.h"
#include "shell/neighbours/task_services.h"

namespace velmora {

class TaskInspector : public QObject {
    Q_OBJECT
public:
    // What was on show when a link was followed; told apart only by its place in the trail.
    struct Step {
        TaskItem task;
        TaskDetailPresentation presentation;
        QPointer<TaskListViewModel> backingVM;
    };
    using OnClose = std::function<QCoro::Task<void>()>;

    explicit TaskInspector(QObject* parent = nullptr) : QObject(parent) {}

    bool isOpen() const { return task_.has_value(); }
    const std::optional<TaskItem>& task() const { return task_; }
    TaskListViewModel* backingVM() const { return backingVM_; }
    const TaskDetailPresentation& presentation() const { return presentation_; }
    const QList<Step>& trail() const { return trail_; }
    const OnClose& onClose() const { return onClose_; }
    // Screens set it when they appear; the inspector never clears it.
    void setOnClose(OnClose onClose);

    // A fresh start: the trail is emptied, then the task presented.
    void open(const TaskItem& task, TaskListViewModel* backing, TaskDetailPresentation presentation);
    // Fetches the task and opens it; a task that cannot be fetched changes nothing.
    void openTask(QUuid taskId, TaskDetailPresentation presentation = TaskDetailPresentation::dialog());
    // Follows a link from the task on show; what was on show goes on the trail once the linked
    // task has been fetched.
    void openLinked(QUuid taskId);
    void back();
    // Runs onClose on every call, also when nothing was on show.
    void close();
    // Shows the task without touching the trail: presentation, then list model, then task.
    void present(const TaskItem& task, TaskListViewModel* backing, TaskDetailPresentation presentation);

signals:
    void taskChanged();
    void presentationChanged();
    void backingVMChanged();
    void trailChanged();
    void onCloseChanged();
    // After any of the above.
    void changed();

private:
    QCoro::Task<void> fetchAndOpen(QUuid taskId, TaskDetailPresentation presentation);
    QCoro::Task<void> fetchAndFollow(QUuid taskId, Step from);
    void setTask(std::optional<TaskItem> task);
    void setPresentation(TaskDetailPresentation presentation);
    void setBackingVM(TaskListViewModel* model);
    void setTrail(QList<Step> trail);
    // Drops the list models this inspector built that neither the detail nor the trail holds.
    void releaseUnused();

    std::optional<TaskItem> task_;
    QPointer<TaskListViewModel> backingVM_;
    OnClose onClose_;
    TaskDetailPresentation presentation_;
    QList<Step> trail_;
    QList<QPointer<TaskListViewModel>> built_;
};

}  // namespace velmora
