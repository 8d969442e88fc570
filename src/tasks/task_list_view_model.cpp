// The task list's state, loading, snapshot and realtime changes; the edits are in
// task_list_edits.cpp, quick add in task_list_quick_add.cpp.
#include "tasks/task_list_view_model.h"

#include <QPointer>

#include "capture/capture_rosters.h"
#include "platform/task_sounds.h"
#include "repositories/repositories.h"
#include "repositories/task_repository.h"
#include "stores/snapshot_cache.h"
#include "tasks/section_failure.h"

namespace velmora {

namespace {

CaptureService captureOver(const std::shared_ptr<TaskRepositoring>& repository) {
    const Repositories& bundle = Repositories::current();
    return CaptureService(repository, bundle.taskDetail, bundle.calendar);
}

}  // namespace

TaskListViewModel::TaskListViewModel(std::shared_ptr<TaskRepositoring> repository, QUuid projectId,
                                     std::optional<QUuid> workspaceId, std::optional<QUuid> authorId,
                                     std::shared_ptr<CaptureRosters> rosters, std::optional<CaptureService> capture,
                                     QObject* parent)
    : TaskListViewModeling(parent),
      repository_(std::move(repository)),
      projectId_(projectId),
      workspaceId_(workspaceId),
      authorId_(authorId),
      rosters_(std::move(rosters)),
      capture_(capture ? std::move(*capture) : captureOver(repository_)) {}

TaskListViewModel::~TaskListViewModel() = default;

// ---- state

void TaskListViewModel::setTasks(const QList<TaskItem>& tasks) {
    if (tasks_ == tasks) return;
    tasks_ = tasks;
    emit tasksReplaced();
    emit tasksChanged();
}

void TaskListViewModel::setLoading(bool loading) {
    if (isLoading_ == loading) return;
    isLoading_ = loading;
    emit isLoadingChanged();
}

void TaskListViewModel::setErrorMessage(std::optional<QString> message) {
    if (errorMessage_ == message) return;
    errorMessage_ = std::move(message);
    emit errorMessageChanged();
}

void TaskListViewModel::showFailure(std::exception_ptr error) { setErrorMessage(failureText(error)); }

void TaskListViewModel::setSelection(const QSet<QUuid>& selection) {
    if (selection_ == selection) return;
    selection_ = selection;
    emit selectionChanged();
}

void TaskListViewModel::select(std::optional<QUuid> taskId) {
    setSelection(taskId ? QSet<QUuid>{*taskId} : QSet<QUuid>{});
}

qsizetype TaskListViewModel::indexOf(const QUuid& taskId) const {
    for (qsizetype i = 0; i < tasks_.size(); ++i)
        if (tasks_[i].id == taskId) return i;
    return -1;
}

std::optional<TaskItem> TaskListViewModel::task(const QUuid& taskId) const {
    const qsizetype index = indexOf(taskId);
    if (index < 0) return std::nullopt;
    return tasks_[index];
}

QList<TaskStatusGroup> TaskListViewModel::columns() const { return groupByStatus(tasks_); }

QList<TaskItem> TaskListViewModel::selectedTasks() const {
    QList<TaskItem> out;
    if (selection_.isEmpty()) return out;
    for (const TaskItem& task : tasks_)
        if (selection_.contains(task.id)) out.append(task);
    return out;
}

void TaskListViewModel::replaceEntry(qsizetype index, TaskItem task) {
    const QUuid id = tasks_[index].id;
    tasks_[index] = std::move(task);
    emit entryChanged(id);
    emit tasksChanged();
}

void TaskListViewModel::replaceById(const QUuid& taskId, TaskItem task) {
    const qsizetype index = indexOf(taskId);
    if (index >= 0) replaceEntry(index, std::move(task));
}

void TaskListViewModel::appendEntries(const QList<TaskItem>& tasks) {
    if (tasks.isEmpty()) return;
    tasks_.append(tasks);
    emit tasksChanged();
}

bool TaskListViewModel::removeAll(const QUuid& taskId) {
    const bool removed = tasks_.removeIf([&taskId](const TaskItem& task) { return task.id == taskId; }) > 0;
    if (removed) emit tasksChanged();
    return removed;
}

TaskSounds& TaskListViewModel::sounds() const { return sounds_ ? *sounds_ : TaskSounds::shared(); }

// ---- loading

QCoro::Task<void> TaskListViewModel::load() {
    QPointer<TaskListViewModel> self(this);
    const std::shared_ptr<TaskRepositoring> repository = repository_;
    const QUuid projectId = projectId_;
    SnapshotCache& snapshots = snapshots_ ? *snapshots_ : SnapshotCache::shared();
    if (tasks_.isEmpty()) {
        std::optional<QList<TaskItem>> cached =
            co_await snapshots.load<QList<TaskItem>>(SnapshotCache::Kind::tasks, projectId);
        if (!self) co_return;
        if (cached) setTasks(*cached);
    }
    setLoading(tasks_.isEmpty());
    setErrorMessage(std::nullopt);
    QList<TaskItem> fetched;
    std::exception_ptr failure;
    try {
        fetched = co_await repository->fetchTasks(projectId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        if (tasks_.isEmpty()) showFailure(failure);
        setLoading(false);
        co_return;
    }
    setTasks(fetched);
    co_await snapshots.save(fetched, SnapshotCache::Kind::tasks, projectId);
    if (self) self->setLoading(false);
}

// ---- realtime

bool TaskListViewModel::applyChange(const RealtimeService::Change& change) {
    // An update of a listed task of this project is one entry changed in place.
    std::optional<QUuid> inPlace;
    if (change.table == RealtimeService::Table::tasks && change.kind != RealtimeService::Change::Kind::delete_ &&
        change.task && change.task->projectId == projectId_ && indexOf(change.task->id) >= 0)
        inPlace = change.task->id;
    const QUuid projectId = projectId_;
    const bool changed =
        RealtimeService::apply(change, tasks_, [&projectId](const TaskItem& task) { return task.projectId == projectId; });
    if (inPlace) emit entryChanged(*inPlace);
    emit tasksChanged();
    return changed;
}

}  // namespace velmora
