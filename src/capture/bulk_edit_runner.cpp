#include "capture/bulk_edit_runner.h"

#include "backend/app_error.h"
#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "repositories/task_repository.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

// One repository call of a run or of its undo.
struct Request {
    enum class Kind { assign, unassign, move, patch, status, remove };
    Kind kind = Kind::patch;
    QUuid taskId;
    QUuid target;  // the person (assign, unassign) or the project (move)
    TaskPatch patch;
    TaskStatus status = TaskStatus::todo;

    static Request assign(const QUuid& task, const QUuid& user) { return {Kind::assign, task, user, {}, {}}; }
    static Request unassign(const QUuid& task, const QUuid& user) { return {Kind::unassign, task, user, {}, {}}; }
    static Request move(const QUuid& task, const QUuid& project) { return {Kind::move, task, project, {}, {}}; }
    static Request priority(const QUuid& task, TaskPriority level) {
        TaskPatch patch;
        patch.priority = level;
        return {Kind::patch, task, {}, patch, {}};
    }
    static Request deadline(const QUuid& task, PatchField<QDateTime> value) {
        TaskPatch patch;
        patch.deadline = std::move(value);
        return {Kind::patch, task, {}, patch, {}};
    }
    static Request setStatus(const QUuid& task, TaskStatus status) { return {Kind::status, task, {}, {}, status}; }
    static Request remove(const QUuid& task) { return {Kind::remove, task, {}, {}, {}}; }
};

// What a run sends, what its undo sends (none: no undo), and the cue played before it.
struct Plan {
    QList<Request> requests;
    std::optional<QList<Request>> undo;
    std::optional<TaskSounds::Cue> cue;
};

// Strictly one request at a time: each waits for the one before it.
QCoro::Task<void> send(std::shared_ptr<TaskRepositoring> repository, QList<Request> requests,
                       std::optional<QUuid> assignedBy) {
    for (const Request& request : requests) {
        if (request.kind == Request::Kind::assign) {
            const QList<QUuid> users{request.target};
            co_await repository->addAssignee(request.taskId, users, assignedBy);
        } else if (request.kind == Request::Kind::unassign) {
            co_await repository->removeAssignee(request.taskId, request.target);
        } else if (request.kind == Request::Kind::move) {
            co_await repository->moveTask(request.taskId, request.target);
        } else if (request.kind == Request::Kind::patch) {
            co_await repository->updateTask(request.patch, request.taskId, true);
        } else if (request.kind == Request::Kind::status) {
            co_await repository->setStatus(request.status, request.taskId);
        } else {
            co_await repository->deleteTask(request.taskId);
        }
    }
}

struct CalendarStep {
    qint64 count;
    CalendarUnit unit;
};

// A week is seven days; a count of weeks whose days do not fit 64 bits is refused outright.
CalendarStep calendarStep(const RelativeShift& shift) {
    switch (shift.unit) {
    case RelativeShift::Unit::minute: return {shift.amount, CalendarUnit::minute};
    case RelativeShift::Unit::hour: return {shift.amount, CalendarUnit::hour};
    case RelativeShift::Unit::day: return {shift.amount, CalendarUnit::day};
    case RelativeShift::Unit::month: return {shift.amount, CalendarUnit::month};
    case RelativeShift::Unit::week: break;
    }
    qint64 days = 0;
    if (__builtin_mul_overflow(shift.amount, qint64(7), &days)) throw AppError::invalidInput(u"That shift is too large."_s);
    return {days, CalendarUnit::day};
}

void planDeadline(const BulkAction& action, const QList<TaskItem>& tasks, Plan& plan) {
    QList<Request> undo;
    // Every task, the ones a shift skips too: their undo clears what the run left alone.
    for (const TaskItem& task : tasks) undo.append(Request::deadline(task.id, patchFieldDate(task.deadline)));
    if (action.deadlineShift) {
        const CalendarStep step = calendarStep(*action.deadlineShift);
        const Calendar calendar = Calendar::current();
        for (const TaskItem& task : tasks) {
            if (!task.deadline) continue;
            const QDateTime moved = calendar.adding(step.count, step.unit, *task.deadline).value_or(*task.deadline);
            plan.requests.append(Request::deadline(task.id, PatchField<QDateTime>::set(moved)));
        }
    } else {
        PatchField<QDateTime> value;
        if (action.clearsDeadline) value = PatchField<QDateTime>::clear();
        else if (action.deadline) value = PatchField<QDateTime>::set(*action.deadline);
        else throw BulkEditError::missingTarget(BulkVerb::deadline);
        for (const TaskItem& task : tasks) plan.requests.append(Request::deadline(task.id, value));
    }
    plan.undo = undo;
}

// The requests and the undo record, taken before anything is sent; refuses a missing target.
Plan planFor(const BulkAction& action, const QList<TaskItem>& tasks) {
    Plan plan;
    QList<Request> undo;
    switch (action.verb) {
    case BulkVerb::assign: {
        if (!action.assignee) throw BulkEditError::missingTarget(BulkVerb::assign);
        const QUuid user = action.assignee->userId;
        for (const TaskItem& task : tasks) {
            // Assignees not loaded count as not having the user.
            if (!task.assigneeIds().contains(user)) undo.append(Request::unassign(task.id, user));
        }
        // Everyone gets the request; the repository takes an existing assignment as done.
        for (const TaskItem& task : tasks) plan.requests.append(Request::assign(task.id, user));
        plan.undo = undo;
        break;
    }
    case BulkVerb::move: {
        if (!action.project) throw BulkEditError::missingTarget(BulkVerb::move);
        for (const TaskItem& task : tasks) {
            undo.append(Request::move(task.id, task.projectId));
            plan.requests.append(Request::move(task.id, action.project->id));
        }
        plan.undo = undo;
        break;
    }
    case BulkVerb::priority: {
        if (!action.priority) throw BulkEditError::missingTarget(BulkVerb::priority);
        for (const TaskItem& task : tasks) {
            undo.append(Request::priority(task.id, task.priority));
            plan.requests.append(Request::priority(task.id, *action.priority));
        }
        plan.undo = undo;
        break;
    }
    case BulkVerb::deadline: planDeadline(action, tasks, plan); break;
    case BulkVerb::complete:
    case BulkVerb::reopen: {
        const bool completing = action.verb == BulkVerb::complete;
        const TaskStatus status = completing ? TaskStatus::done : TaskStatus::todo;
        bool changesAny = false;
        for (const TaskItem& task : tasks) {
            undo.append(Request::setStatus(task.id, task.status));
            plan.requests.append(Request::setStatus(task.id, status));
            changesAny = changesAny || (task.status == TaskStatus::done) != completing;
        }
        if (changesAny) plan.cue = completing ? TaskSounds::Cue::completed : TaskSounds::Cue::reopened;
        plan.undo = undo;
        break;
    }
    case BulkVerb::delete_:
        for (const TaskItem& task : tasks) plan.requests.append(Request::remove(task.id));
        break;
    }
    return plan;
}

QString summaryOf(qsizetype count, const BulkAction& action) {
    return QString::number(count) + (count == 1 ? u" task"_s : u" tasks"_s) + u" · "_s +
           BulkAction::shortDescription(action);
}

}  // namespace

BulkEditError::BulkEditError(BulkVerb verb) : verb_(verb), message_(errorDescription().toUtf8()) {}

BulkEditError BulkEditError::missingTarget(BulkVerb verb) { return BulkEditError(verb); }

QString BulkEditError::errorDescription() const {
    const QString word = QString(rawValue(verb_));
    return u"That "_s + word + u" command is missing what to "_s + word + u" to."_s;
}

BulkEditRunner::BulkEditRunner(std::shared_ptr<TaskRepositoring> taskRepository, TaskSounds& sounds)
    : taskRepository_(std::move(taskRepository)), sounds_(sounds) {}

QCoro::Task<BulkEditResult> BulkEditRunner::apply(BulkCommand command, QList<TaskItem> tasks,
                                                  std::optional<QUuid> actingUserId) {
    // Nothing to do: nothing sent, nothing checked, nothing to undo.
    if (tasks.isEmpty()) co_return BulkEditResult{summaryOf(0, command.action), std::nullopt};

    // The run keeps what it needs of the runner, which may go away while a request is out.
    const std::shared_ptr<TaskRepositoring> repository = taskRepository_;
    const Plan plan = planFor(command.action, tasks);
    if (plan.cue) sounds_.play(*plan.cue, Clock::system().now());
    co_await send(repository, plan.requests, actingUserId);

    BulkEditResult result{summaryOf(tasks.size(), command.action), std::nullopt};
    if (plan.undo) {
        result.undo = [repository, undo = *plan.undo]() { return send(repository, undo, std::nullopt); };
    }
    co_return result;
}

}  // namespace velmora
