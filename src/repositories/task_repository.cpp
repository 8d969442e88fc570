#include "repositories/task_repository.h"

#include <QHash>
#include <QTimeZone>

#include "backend/app_error.h"
#include "backend/backend_errors.h"
#include "backend/supabase_client.h"
#include "foundation/clock.h"
#include "foundation/day_conversions.h"
#include "foundation/uuid_text.h"
#include "models/coding_extras.h"
#include "repositories/deleted_rows.h"
#include "repositories/repositories.h"
#include "repositories/repository_support.h"
#include "stores/pending_writes.h"
#include "stores/queued_statuses.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

using Returning = PostgrestBuilder::Returning;

struct RichNoteRow {
    std::optional<JSONValue> descriptionRich;

    static RichNoteRow fromJson(const JsonIn& in) { return {.descriptionRich = in.optional<JSONValue>("description_rich"_L1)}; }
};

// The GitHub follow-ups run on their own and hold the repository they call.
QCoro::Task<void> fileIssue(std::shared_ptr<GitHubRepositoring> github, QUuid taskId) {
    co_await github->autoIssue(taskId);
}
QCoro::Task<void> syncIssue(std::shared_ptr<GitHubRepositoring> github, QUuid taskId, TaskStatus status) {
    co_await github->syncIssueStatus(taskId, status);
}

// A term as a double-quoted filter value matching it anywhere as plain text: the pattern's own
// wildcard and escape characters are escaped first, then the quoting's.
QString quotedPattern(const QString& term) {
    QString escaped;
    escaped.reserve(term.size() + 8);
    for (const QChar c : term) {
        if (c == u'\\' || c == u'%' || c == u'_') escaped += u'\\';
        escaped += c;
    }
    escaped.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
    return u"\"*"_s + escaped + u"*\""_s;
}

}  // namespace

void AssigneeInsert::toJson(JsonOut& out) const {
    out.write("task_id"_L1, taskId);
    out.write("user_id"_L1, userId);
    out.writeIfPresent("assigned_by"_L1, assignedBy);
}

// ---- reads ------------------------------------------------------------------------------

QCoro::Task<QList<TaskItem>> SupabaseTaskRepository::fetchTasks(QUuid projectId) {
    try {
        QList<TaskItem> tasks;
        bool embedded = true;
        try {
            tasks = co_await client_.from(u"tasks"_s)
                        .select(TaskItem::selectWithAssignees())
                        .eq(u"project_id"_s, projectId)
                        .order(u"position"_s, true, false)
                        .decode<QList<TaskItem>>();
        } catch (...) {
            // The embed is what usually fails (a profile that no longer decodes); the plain
            // rows and a separate assignee read still give the list.
            embedded = false;
        }
        if (!embedded) tasks = co_await fetchTasksInTwoSteps(projectId);
        co_return QueuedStatuses::shared().overlay(std::move(tasks));
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<TaskItem>> SupabaseTaskRepository::fetchTasksInTwoSteps(QUuid projectId) {
    QList<TaskItem> tasks = co_await client_.from(u"tasks"_s)
                                .select(TaskItem::listColumns())
                                .eq(u"project_id"_s, projectId)
                                .order(u"position"_s, true, false)
                                .decode<QList<TaskItem>>();
    if (tasks.isEmpty()) co_return tasks;
    QList<QUuid> ids;
    ids.reserve(tasks.size());
    for (const TaskItem& task : tasks) ids.append(task.id);
    const QList<TaskAssignee> assignees = co_await client_.from(u"task_assignees"_s)
                                              .select(TaskItem::assigneeColumns())
                                              .in(u"task_id"_s, uuidFilterValues(ids))
                                              .decode<QList<TaskAssignee>>();
    QHash<QUuid, QList<TaskAssignee>> byTask;
    for (const TaskAssignee& assignee : assignees) byTask[assignee.taskId].append(assignee);
    for (TaskItem& task : tasks) task.assignees = byTask.value(task.id);
    co_return tasks;
}

QCoro::Task<QList<TaskItem>> SupabaseTaskRepository::fetchWorkspaceTasks(QUuid workspaceId, bool withNotes) {
    try {
        const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)}, {u"p_with_notes"_s, withNotes}};
        QList<TaskItem> tasks = co_await client_.rpc(u"workspace_tasks"_s, params).decode<QList<TaskItem>>();
        co_return QueuedStatuses::shared().overlay(std::move(tasks));
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

std::optional<QString> SupabaseTaskRepository::searchCondition(const QString& term) {
    QString text = term;
    text.remove(u'*');
    if (text.isEmpty()) return std::nullopt;
    const QString pattern = quotedPattern(text);
    return u"title.ilike."_s + pattern + u",description.ilike."_s + pattern;
}

QCoro::Task<QList<TaskItem>> SupabaseTaskRepository::searchTasks(QList<QString> terms, QList<QUuid> workspaceIds,
                                                                 qint64 limit) {
    if (terms.isEmpty() || workspaceIds.isEmpty()) co_return QList<TaskItem>();
    try {
        PostgrestBuilder query = client_.from(u"tasks"_s);
        query.select(TaskItem::selectWithAssignees() + u", projects!inner(workspace_id, archived)"_s)
            .in(u"projects.workspace_id"_s, uuidFilterValues(workspaceIds))
            .eq(u"projects.archived"_s, false);
        for (const QString& term : terms)
            if (const auto condition = searchCondition(term)) query.or_(*condition);
        query.order(u"updated_at"_s, false, false).limit(limit);
        QList<TaskItem> tasks = co_await query.decode<QList<TaskItem>>();
        co_return QueuedStatuses::shared().overlay(std::move(tasks));
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<TaskItem> SupabaseTaskRepository::fetchTask(QUuid id) {
    try {
        TaskItem task = co_await client_.from(u"tasks"_s).select().eq(u"id"_s, id).single().decode<TaskItem>();
        task.assignees = co_await fetchAssignees(id);
        co_return QueuedStatuses::shared().overlay(std::move(task));
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<TaskAssignee>> SupabaseTaskRepository::fetchAssignees(QUuid taskId) {
    try {
        co_return co_await client_.from(u"task_assignees"_s)
            .select(u"*, profile:profiles!user_id(*)")
            .eq(u"task_id"_s, taskId)
            .decode<QList<TaskAssignee>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<std::optional<JSONValue>> SupabaseTaskRepository::fetchRichNote(QUuid taskId) {
    try {
        const RichNoteRow row = co_await client_.from(u"tasks"_s)
                                    .select(u"description_rich")
                                    .eq(u"id"_s, taskId)
                                    .single()
                                    .decode<RichNoteRow>();
        co_return row.descriptionRich;
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<TaskItem>> SupabaseTaskRepository::fetchSubtasks(QUuid parentId) {
    try {
        QList<TaskItem> tasks = co_await client_.from(u"tasks"_s)
                                    .select()
                                    .eq(u"parent_task_id"_s, parentId)
                                    .order(u"position"_s, true, false)
                                    .decode<QList<TaskItem>>();
        co_return QueuedStatuses::shared().overlay(std::move(tasks));
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

// ---- writes -----------------------------------------------------------------------------

QCoro::Task<TaskItem> SupabaseTaskRepository::patchTask(QJsonObject body, QUuid taskId, bool quiet) {
    PostgrestBuilder query = client_.from(u"tasks"_s);
    query.update(body).eq(u"id"_s, taskId).returning(Returning::representation).single();
    if (quiet) query.header(quietHeaderName, quietHeaderValue);
    co_return co_await query.decode<TaskItem>();
}

QCoro::Task<TaskItem> SupabaseTaskRepository::createTask(TaskInsert insert) {
    try {
        const TaskItem stored = co_await client_.from(u"tasks"_s)
                                    .insert(bodyOf(insert))
                                    .returning(Returning::representation)
                                    .single()
                                    .decode<TaskItem>();
        // Counted only now: a failed insert left nothing that a cached screen could miss.
        countLocalWrite();
        if (auto github = Repositories::current().github) runInBackground(fileIssue(std::move(github), stored.id));
        co_return stored;
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<TaskItem> SupabaseTaskRepository::updateTask(TaskPatch patch, QUuid taskId, bool quiet) {
    try {
        countLocalWrite();
        TaskItem stored = co_await patchTask(bodyOf(patch), taskId, quiet);
        postTaskChanged(taskId);
        co_return stored;
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<TaskItem> SupabaseTaskRepository::setStatus(TaskStatus status, QUuid taskId) {
    // Taken first: queued changes made up to this moment are older than this write.
    const QDateTime startedAt = Clock::system().now();
    try {
        countLocalWrite();
        const QJsonObject body{{u"status"_s, QString(rawValue(status))}};
        TaskItem stored = co_await patchTask(body, taskId, false);
        co_await PendingWrites::shared().settle(taskId, startedAt);
        if (auto github = Repositories::current().github) runInBackground(syncIssue(std::move(github), taskId, status));
        postTaskChanged(taskId);
        co_return stored;
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<TaskItem> SupabaseTaskRepository::setStartDate(std::optional<QDateTime> date, QUuid taskId) {
    try {
        // The day the user picked, in their own zone; a UTC day would be off by one at night.
        const QJsonValue day = date ? QJsonValue(makeDayFormatter(QTimeZone::systemTimeZone()).format(*date))
                                    : QJsonValue(QJsonValue::Null);
        countLocalWrite();
        const QJsonObject body{{u"start_date"_s, day}};
        co_return co_await patchTask(body, taskId, false);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseTaskRepository::parkTasks(QList<QUuid> taskIds, QDateTime at) {
    if (taskIds.isEmpty()) co_return;
    try {
        countLocalWrite();
        TaskPatch patch;
        patch.deadline = PatchField<QDateTime>::clear();
        patch.startDate = PatchField<QDateTime>::clear();
        patch.parkedAt = PatchField<QDateTime>::set(at);
        const QList<DeletedRows::Row> changed = co_await client_.from(u"tasks"_s)
                                                    .update(bodyOf(patch))
                                                    .in(u"id"_s, uuidFilterValues(taskIds))
                                                    .header(quietHeaderName, quietHeaderValue)
                                                    .select(u"id")
                                                    .decode<QList<DeletedRows::Row>>();
        if (changed.isEmpty()) throw AppError::server(u"Those tasks were not yours to change."_s);
        for (const QUuid& id : taskIds) postTaskChanged(id);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<TaskItem> SupabaseTaskRepository::moveTask(QUuid taskId, QUuid projectId) {
    try {
        countLocalWrite();
        const QJsonObject body{{u"project_id"_s, uuidUpper(projectId)}};
        co_return co_await patchTask(body, taskId, false);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseTaskRepository::reorderTasks(QList<QUuid> taskIds) {
    try {
        countLocalWrite();
        for (qsizetype i = 0; i < taskIds.size(); ++i) {
            const QJsonObject body{{u"position"_s, qint64(i)}};
            co_await client_.from(u"tasks"_s)
                .update(body)
                .eq(u"id"_s, taskIds[i])
                .returning(Returning::representation)
                .execute();
        }
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseTaskRepository::deleteTask(QUuid taskId) {
    try {
        countLocalWrite();
        co_await DeletedRows::deleteProving(client_, u"tasks"_s, u"id"_s, taskId, u"task"_s);
        postTaskChanged(taskId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseTaskRepository::addAssignee(QUuid taskId, QList<QUuid> userIds,
                                                      std::optional<QUuid> assignedBy) {
    try {
        countLocalWrite();
        for (const QUuid& userId : userIds) {
            const AssigneeInsert row{taskId, userId, assignedBy};
            try {
                co_await client_.from(u"task_assignees"_s).insert(bodyOf(row)).execute();
            } catch (const PostgrestError& error) {
                // Already assigned: what was asked for holds.
                if (error.code() != u"23505"_s) throw;
            }
        }
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseTaskRepository::removeAssignee(QUuid taskId, QUuid userId) {
    try {
        countLocalWrite();
        co_await client_.from(u"task_assignees"_s)
            .delete_()
            .eq(u"task_id"_s, taskId)
            .eq(u"user_id"_s, userId)
            .returning(Returning::representation)
            .execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<NudgeOutcome> SupabaseTaskRepository::nudgeTask(QUuid taskId) {
    try {
        const QJsonObject params{{u"p_task_id"_s, uuidUpper(taskId)}};
        co_return co_await client_.rpc(u"nudge_task"_s, params).decode<NudgeOutcome>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QUuid> SupabaseTaskRepository::moveToWorkspace(QUuid taskId, QUuid workspaceId,
                                                           std::optional<QUuid> assignee) {
    try {
        countLocalWrite();
        QJsonObject params{{u"p_task_id"_s, uuidUpper(taskId)}, {u"p_workspace_id"_s, uuidUpper(workspaceId)}};
        if (assignee) params.insert(u"p_assignee"_s, uuidUpper(*assignee));
        co_return co_await client_.rpc(u"move_task_to_workspace"_s, params).decode<QUuid>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
