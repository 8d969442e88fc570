// CaptureService::create: the tasks of one capture, written one after another (capture_service.cpp
// holds the values and the hand-over).
#include <algorithm>

#include "backend/app_error.h"
#include "capture/capture_service.h"
#include "capture/sentence_text.h"
#include "foundation/uuid_source.h"
#include "repositories/calendar_repository.h"
#include "repositories/task_detail_repository.h"
#include "repositories/task_repository.h"
#include "stores/pending_writes.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kDefaultBlockMinutes = 30;

QStringList distinctSorted(QStringList names) {
    std::sort(names.begin(), names.end());  // code-unit order: upper case before lower case
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

QueuedTask queued(const TaskInsert& insert) {
    return {
        .id = insert.id,
        .projectId = insert.projectId,
        .title = insert.title,
        .status = insert.status,
        .priority = insert.priority,
        .description = insert.description,
        .deadline = insert.deadline,
        .startDate = insert.startDate,
        .estimatedMinutes = insert.estimatedMinutes,
        .createdBy = insert.createdBy,
    };
}

}  // namespace

QCoro::Task<CaptureService::Outcome> CaptureService::create(QList<NaturalTaskResult> results, QUuid fallbackProjectId,
                                                            std::optional<QUuid> authorId, QSet<QUuid> aiMemberIds,
                                                            QList<Attachment> attachments,
                                                            std::optional<QDateTime> startDate,
                                                            std::optional<QUuid> firstTaskId) const {
    // Copies: the call must not depend on the service value outliving it.
    const std::shared_ptr<TaskRepositoring> tasks = taskRepository_;
    const std::shared_ptr<TaskDetailRepositoring> details = detailRepository_;
    const std::shared_ptr<CalendarRepositoring> calendar = calendarRepository_;

    Outcome outcome;
    QStringList unresolved;
    QStringList notTold;
    QList<std::optional<QUuid>> taskOf(results.size());

    for (qsizetype index = 0; index < results.size(); ++index) {
        const NaturalTaskResult& result = results[index];
        if (result.title.isEmpty()) continue;

        const bool first = outcome.created.isEmpty();
        TaskInsert insert;
        insert.id = first && firstTaskId ? *firstTaskId : UuidSource::system().next();
        insert.projectId = result.project ? result.project->id : fallbackProjectId;
        insert.title = result.title;
        insert.status = TaskStatus::todo;
        insert.priority = result.priority;
        insert.description = NaturalLanguageTask::descriptionWithURLs(result.description, result.urls);
        insert.deadline = result.deadline;
        insert.startDate = first ? startDate : std::nullopt;
        insert.estimatedMinutes = result.durationMinutes;
        insert.createdBy = authorId;

        std::optional<TaskItem> task;
        std::exception_ptr failure;
        try {
            task = co_await tasks->createTask(insert);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            const bool held = co_await PendingWrites::shared().holdIfOffline(Mutation::createTask(queued(insert)), failure);
            if (!held) std::rethrow_exception(failure);
            outcome.created.append(TaskItem::fromInsert(insert));
            outcome.keptOffline.insert(insert.id);
            taskOf[index] = insert.id;
            for (const ParsedAssignee& person : result.assignees) {
                if (!authorId || person.userId != *authorId) notTold.append(person.name);
            }
            for (const AmbiguousAssignee& ambiguity : result.ambiguousAssignees) unresolved.append(ambiguity.text);
            continue;
        }
        outcome.created.append(*task);
        taskOf[index] = task->id;

        QList<QUuid> assigned;
        for (const ParsedAssignee& person : result.assignees) {
            if (!aiMemberIds.contains(person.userId)) assigned.append(person.userId);
        }
        if (assigned.isEmpty() && authorId) assigned.append(*authorId);
        if (!assigned.isEmpty()) co_await tasks->addAssignee(task->id, assigned, authorId);

        for (const ParsedAssignee& person : result.assignees) {
            if (aiMemberIds.contains(person.userId))
                outcome.aiHandovers.append({task->id, task->title, person.userId, person.name});
        }

        const std::optional<QUuid> blockOwner = assigned.isEmpty() ? authorId : std::optional<QUuid>(assigned.first());
        if (result.scheduledAt && blockOwner) {
            const qint64 minutes = result.durationMinutes.value_or(kDefaultBlockMinutes);
            const BlockInsert block{
                .id = UuidSource::system().next(),
                .taskId = task->id,
                .userId = *blockOwner,
                .startTime = *result.scheduledAt,
                .endTime = result.scheduledAt->addSecs(minutes * 60),
                .source = CalendarBlockSource::planned,
                .createdBy = std::nullopt,
            };
            try {
                const CalendarBlock placed = co_await calendar->insertBlock(block);
                outcome.blocksPlaced.append(placed);
            } catch (...) {
                outcome.blockRefused = true;
            }
        }

        for (qsizetype line = 0; line < result.checklist.size(); ++line) {
            const QString title = result.checklist[line].trimmed();
            if (title.isEmpty()) continue;  // its position stays unused, so the order keeps its gaps
            ChecklistItemInsert item{task->id, title, line};
            try {
                co_await details->addChecklistItem(std::move(item));
            } catch (...) {
                // A missing checklist line does not undo the capture.
            }
        }

        for (const ParsedAssignee& watcher : result.notify.watchers) {
            try {
                co_await details->addWatcher(task->id, watcher.userId, authorId);
            } catch (...) {
            }
        }
        if (result.notify.notifySelf && authorId) {
            try {
                co_await details->addWatcher(task->id, *authorId, authorId);
            } catch (...) {
            }
        }

        for (const AmbiguousAssignee& ambiguity : result.ambiguousAssignees) unresolved.append(ambiguity.text);
    }

    for (qsizetype index = 0; index < results.size(); ++index) {
        const std::optional<qint64> other = results[index].dependsOnIndex;
        if (!other || !taskOf[index] || *other < 0 || *other >= results.size() || !taskOf[*other]) continue;
        const QUuid waiting = *taskOf[index];
        const QUuid waitedFor = *taskOf[*other];
        if (outcome.keptOffline.contains(waiting) || outcome.keptOffline.contains(waitedFor)) continue;
        try {
            co_await details->addDependency(waiting, waitedFor, authorId);
        } catch (...) {
        }
    }

    if (!outcome.created.isEmpty() && !attachments.isEmpty()) {
        const QUuid firstTask = outcome.created.first().id;
        const bool offline = outcome.keptOffline.contains(firstTask);
        for (const Attachment& file : attachments) {
            if (offline) {
                outcome.attachmentsFailed.append(file.name);
                continue;
            }
            try {
                co_await details->uploadAttachment(firstTask, file.name, file.data, authorId);
            } catch (...) {
                outcome.attachmentsFailed.append(file.name);
            }
        }
    }

    outcome.unresolvedNames = distinctSorted(unresolved);
    outcome.peopleNotTold = distinctSorted(notTold);
    co_return outcome;
}

}  // namespace velmora
