#pragma once
// The task list, task sheet and inspector as far as the main window reads and drives them:
// which task the inspector shows and how, the selection of an open project's list, and the
// sheet's model. The task list, inspector and detail subsystems replace this file.
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "models/task_item.h"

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

class TaskListViewModel : public QObject {
    Q_OBJECT
public:
    TaskListViewModel(QUuid projectId, std::optional<QUuid> workspaceId, std::optional<QUuid> authorId,
                      QObject* parent = nullptr);
    const QUuid& projectId() const { return projectId_; }
    const std::optional<QUuid>& workspaceId() const { return workspaceId_; }
    const std::optional<QUuid>& authorId() const { return authorId_; }
    const QList<TaskItem>& tasks() const { return tasks_; }
    void setTasks(const QList<TaskItem>& tasks) { tasks_ = tasks; }
    const QSet<QUuid>& selection() const { return selection_; }
    void setSelection(const QSet<QUuid>& selection);
    std::optional<TaskItem> task(const QUuid& id) const;
    int loads() const { return loads_; }
    QCoro::Task<void> load();

signals:
    void selectionChanged();

private:
    QUuid projectId_;
    std::optional<QUuid> workspaceId_;
    std::optional<QUuid> authorId_;
    QList<TaskItem> tasks_;
    QSet<QUuid> selection_;
    int loads_ = 0;
};

class TaskDetailViewModel : public QObject {
    Q_OBJECT
public:
    TaskDetailViewModel(QUuid workspaceId, std::optional<QUuid> currentUserId, QObject* parent = nullptr)
        : QObject(parent), openedWorkspaceId(workspaceId), currentUserId(currentUserId) {}
    const QUuid openedWorkspaceId;
    const std::optional<QUuid> currentUserId;
};

class TaskInspector : public QObject {
    Q_OBJECT
public:
    explicit TaskInspector(QObject* parent = nullptr) : QObject(parent) {}

    bool isShowing() const { return task_.has_value(); }
    const std::optional<TaskItem>& task() const { return task_; }
    TaskListViewModel* backingVM() const { return backingVM_; }
    const TaskDetailPresentation& presentation() const { return presentation_; }
    // The id last asked for, kept until the inspector closes.
    std::optional<QUuid> taskId() const { return taskId_; }
    // How often a task was asked for by id.
    int presents() const { return presents_; }

    void open(const TaskItem& task, TaskListViewModel* backing, TaskDetailPresentation presentation);
    // Fetches the task and shows it; a task that cannot be fetched shows nothing.
    QCoro::Task<void> present(QUuid taskId, TaskDetailPresentation presentation = TaskDetailPresentation::dialog());
    void close();

signals:
    void changed();

private:
    std::optional<TaskItem> task_;
    QPointer<TaskListViewModel> backingVM_;
    TaskDetailPresentation presentation_;
    std::optional<QUuid> taskId_;
    int presents_ = 0;
};

}  // namespace velmora
