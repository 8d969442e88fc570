#pragma once
// The task list and task sheet as far as the main window and the inspector read and drive them:
// how a task detail is shown, the selection of an open project's list, and the sheet's model.
// The task list and detail subsystems replace this file.
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "models/task_item.h"
#include "sync/realtime_service.h"
#include "tasks/task_detail_view_model.h"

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
    // The selection becomes exactly this task, or empty for none.
    void select(std::optional<QUuid> id) { setSelection(id ? QSet<QUuid>{*id} : QSet<QUuid>{}); }
    int loads() const { return loads_; }
    QCoro::Task<void> load();
    // One task change from the feed; the stand-in keeps the last one.
    void applyRemoteChange(const RealtimeService::Change& change) { lastRemoteChange_ = change; }
    const std::optional<RealtimeService::Change>& lastRemoteChange() const { return lastRemoteChange_; }

signals:
    void selectionChanged();

private:
    QUuid projectId_;
    std::optional<QUuid> workspaceId_;
    std::optional<QUuid> authorId_;
    QList<TaskItem> tasks_;
    QSet<QUuid> selection_;
    int loads_ = 0;
    std::optional<RealtimeService::Change> lastRemoteChange_;
};


}  // namespace velmora
