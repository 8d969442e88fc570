#include "shell/task_inspector.h"

#include <QTimer>

#include "repositories/repositories.h"
#include "repositories/repository_support.h"
#include "shell/task_list_factory.h"

namespace velmora {

void TaskInspector::setOnClose(OnClose onClose) {
    onClose_ = std::move(onClose);
    emit onCloseChanged();
    emit changed();
}

void TaskInspector::setTask(std::optional<TaskItem> task) {
    if (task_ == task) {
        task_ = std::move(task);
        return;
    }
    task_ = std::move(task);
    emit taskChanged();
    emit changed();
}

void TaskInspector::setPresentation(TaskDetailPresentation presentation) {
    if (presentation_ == presentation) return;
    presentation_ = presentation;
    emit presentationChanged();
    emit changed();
}

void TaskInspector::setBackingVM(TaskListViewModel* model) {
    backingVM_ = model;
    releaseUnused();
    emit backingVMChanged();
    emit changed();
}

void TaskInspector::setTrail(QList<Step> trail) {
    trail_ = std::move(trail);
    releaseUnused();
    emit trailChanged();
    emit changed();
}

void TaskInspector::releaseUnused() {
    for (auto it = built_.begin(); it != built_.end();) {
        TaskListViewModel* model = *it;
        bool held = model == backingVM_.data();
        for (const Step& step : trail_) held = held || step.backingVM.data() == model;
        if (model && held) {
            ++it;
            continue;
        }
        if (model) model->deleteLater();
        it = built_.erase(it);
    }
}

void TaskInspector::present(const TaskItem& task, TaskListViewModel* backing, TaskDetailPresentation presentation) {
    setPresentation(presentation);
    if (backing && backing->task(task.id)) {
        backing->select(task.id);
        setBackingVM(backing);
    } else {
        // The detail always works against a list: one for the task's project, holding just it.
        TaskListViewModel* fresh =
            makeTaskListViewModel(Repositories::current(), task.projectId, std::nullopt, std::nullopt, false, this);
        fresh->setTasks({task});
        fresh->setSelection({task.id});
        built_ << fresh;
        setBackingVM(fresh);
        runInBackground(fresh->load());
    }
    setTask(task);
}

void TaskInspector::open(const TaskItem& task, TaskListViewModel* backing, TaskDetailPresentation presentation) {
    setTrail({});
    present(task, backing, presentation);
}

void TaskInspector::openTask(QUuid taskId, TaskDetailPresentation presentation) {
    runInBackground(fetchAndOpen(taskId, presentation));
}

void TaskInspector::openLinked(QUuid taskId) {
    if (!task_) {
        openTask(taskId, TaskDetailPresentation::dialog());
        return;
    }
    runInBackground(fetchAndFollow(taskId, Step{*task_, presentation_, backingVM_}));
}

namespace {

// Any failure (offline, gone, unreadable) shows nothing and says nothing.
QCoro::Task<std::optional<TaskItem>> fetchQuietly(QUuid taskId) {
    const std::shared_ptr<TaskRepositoring> repository = Repositories::current().task;
    if (!repository) co_return std::nullopt;
    try {
        co_return co_await repository->fetchTask(taskId);
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace

QCoro::Task<void> TaskInspector::fetchAndOpen(QUuid taskId, TaskDetailPresentation presentation) {
    QPointer<TaskInspector> self(this);
    const std::optional<TaskItem> task = co_await fetchQuietly(taskId);
    if (!self || !task) co_return;
    self->open(*task, nullptr, presentation);
}

QCoro::Task<void> TaskInspector::fetchAndFollow(QUuid taskId, Step from) {
    QPointer<TaskInspector> self(this);
    const std::optional<TaskItem> task = co_await fetchQuietly(taskId);
    if (!self || !task) co_return;
    QList<Step> trail = self->trail_;
    trail << std::move(from);
    self->setTrail(std::move(trail));
    self->present(*task, nullptr, TaskDetailPresentation::dialog());
}

void TaskInspector::back() {
    QList<Step> trail = trail_;
    std::optional<Step> last;
    if (!trail.isEmpty()) last = trail.takeLast();
    // Hold the step's list model across the trail change so it is not released under us.
    const QPointer<TaskListViewModel> keep = last ? last->backingVM : nullptr;
    if (keep) built_.removeAll(keep);
    const bool ours = keep && keep->parent() == this;
    setTrail(std::move(trail));
    if (ours) built_ << keep;
    if (!last) return;
    present(last->task, last->backingVM, last->presentation);
}

void TaskInspector::close() {
    setTask(std::nullopt);
    setTrail({});
    setPresentation(TaskDetailPresentation::dialog());
    // Runs after close has returned, whatever the screen that set it does meanwhile.
    if (OnClose onClose = onClose_) {
        QTimer::singleShot(0, this, [onClose = std::move(onClose)] {
            runInBackground([](OnClose run) -> QCoro::Task<void> { co_await run(); }(onClose));
        });
    }
}

}  // namespace velmora
