#pragma once
// Carries out one bulk command on the tasks its caller chose: one request at a time, in the given
// order, through the task repository; hands back a one-line summary and an action that undoes
// the change (none for a delete). The first failure ends the run; what was written stays.
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "capture/bulk_command.h"
#include "models/task_item.h"
#include "platform/task_sounds.h"

namespace velmora {

class TaskRepositoring;

// The runner's own refusal: the verb needs a target the action lacks.
class BulkEditError : public std::exception {
public:
    enum class Case { missingTarget };

    static BulkEditError missingTarget(BulkVerb verb);

    Case case_() const { return Case::missingTarget; }
    BulkVerb verb() const { return verb_; }
    // "That move command is missing what to move to."
    QString errorDescription() const;
    const char* what() const noexcept override { return message_.constData(); }

private:
    explicit BulkEditError(BulkVerb verb);
    BulkVerb verb_;
    QByteArray message_;
};

// Undoes a run: sends the recorded values back, one request at a time. It holds its own record
// and repository, so it outlives the runner, and may be run again; the first failure ends it.
using BulkUndo = std::function<QCoro::Task<void>()>;

struct BulkEditResult {
    QString summary;               // "3 tasks · move deadline 2 days later"
    std::optional<BulkUndo> undo;  // none for a delete and for an empty task list
};

class BulkEditRunner {
public:
    // The sounds default to the app's shared player.
    explicit BulkEditRunner(std::shared_ptr<TaskRepositoring> taskRepository, TaskSounds& sounds = TaskSounds::shared());

    // Reads only the command's action. actingUserId becomes the assigner of new assignments.
    // Throws BulkEditError before any request when the target is missing, AppError (invalid input)
    // for a shift beyond what a date can hold, and the repository's AppError unchanged.
    QCoro::Task<BulkEditResult> apply(BulkCommand command, QList<TaskItem> tasks, std::optional<QUuid> actingUserId);

private:
    std::shared_ptr<TaskRepositoring> taskRepository_;
    TaskSounds& sounds_;
};

}  // namespace velmora
