#include "repositories/task_detail_repository.h"

#include <QJsonArray>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/clock.h"
#include "foundation/uuid_text.h"
#include "models/coding_extras.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

using Returning = PostgrestBuilder::Returning;

const QString commentColumns = u"*, author:profiles!author_id(*)"_s;

// The answer of "post_task_comment"; only the queued AI replies are read.
struct CommentReply {
    std::optional<QList<QueuedAiReply>> aiRuns;

    static CommentReply fromJson(const JsonIn& in) {
        return {.aiRuns = in.optional<QList<QueuedAiReply>>("ai_runs"_L1)};
    }
};

struct CommentPatch {
    QString body;
    QDateTime updatedAt;

    void toJson(JsonOut& out) const {
        out.write("body"_L1, body);
        out.write("updated_at"_L1, updatedAt);
    }
};

}  // namespace

void ChecklistCompletion::toJson(JsonOut& out) const {
    out.write("is_completed"_L1, isCompleted);
    // Written as null too, so that unticking clears the stored time.
    out.writeOrNull("completed_at"_L1, completedAt);
}

void WatcherInsert::toJson(JsonOut& out) const {
    out.write("task_id"_L1, taskId);
    out.write("user_id"_L1, userId);
    out.writeIfPresent("created_by"_L1, createdBy);
}

// ---- checklist --------------------------------------------------------------------------

QCoro::Task<QList<ChecklistItem>> SupabaseTaskDetailRepository::fetchChecklist(QUuid taskId) {
    try {
        co_return co_await client_.from(u"checklist_items"_s)
            .select()
            .eq(u"task_id"_s, taskId)
            .order(u"sort_order"_s, true, false)
            .decode<QList<ChecklistItem>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<ChecklistItem>> SupabaseTaskDetailRepository::fetchChecklists(QList<QUuid> taskIds) {
    if (taskIds.isEmpty()) co_return QList<ChecklistItem>();
    try {
        co_return co_await client_.from(u"checklist_items"_s)
            .select()
            .in(u"task_id"_s, uuidFilterValues(taskIds))
            .order(u"sort_order"_s, true, false)
            .decode<QList<ChecklistItem>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<ChecklistItem> SupabaseTaskDetailRepository::addChecklistItem(ChecklistItemInsert insert) {
    try {
        co_return co_await client_.from(u"checklist_items"_s)
            .insert(bodyOf(insert))
            .returning(Returning::representation)
            .single()
            .decode<ChecklistItem>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<ChecklistItem> SupabaseTaskDetailRepository::setChecklistItemCompletion(bool isCompleted, QUuid itemId) {
    try {
        ChecklistCompletion completion{.isCompleted = isCompleted};
        if (isCompleted) completion.completedAt = Clock::system().now();
        co_return co_await client_.from(u"checklist_items"_s)
            .update(bodyOf(completion))
            .eq(u"id"_s, itemId)
            .returning(Returning::representation)
            .single()
            .decode<ChecklistItem>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseTaskDetailRepository::deleteChecklistItem(QUuid itemId) {
    try {
        co_await deleteRows(client_, u"checklist_items"_s, u"id"_s, itemId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

// ---- comments ---------------------------------------------------------------------------

QCoro::Task<QList<TaskComment>> SupabaseTaskDetailRepository::fetchComments(QUuid taskId) {
    try {
        co_return co_await client_.from(u"task_comments"_s)
            .select(commentColumns)
            .eq(u"task_id"_s, taskId)
            .order(u"created_at"_s, true, false)
            .decode<QList<TaskComment>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<QueuedAiReply>> SupabaseTaskDetailRepository::postComment(QUuid taskId, QString body,
                                                                            QList<QUuid> mentions) {
    try {
        QJsonArray mentioned;
        for (const QUuid& id : mentions) mentioned.append(uuidUpper(id));
        const QJsonObject params{{u"p_task_id"_s, uuidUpper(taskId)}, {u"p_body"_s, body}, {u"p_mentions"_s, mentioned}};
        const CommentReply reply = co_await client_.rpc(u"post_task_comment"_s, params).decode<CommentReply>();
        co_return reply.aiRuns.value_or(QList<QueuedAiReply>());
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<TaskComment> SupabaseTaskDetailRepository::editComment(QUuid commentId, QString body) {
    try {
        const CommentPatch patch{std::move(body), Clock::system().now()};
        co_return co_await client_.from(u"task_comments"_s)
            .update(bodyOf(patch))
            .eq(u"id"_s, commentId)
            .select(commentColumns)
            .single()
            .decode<TaskComment>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseTaskDetailRepository::deleteComment(QUuid commentId) {
    try {
        co_await deleteRows(client_, u"task_comments"_s, u"id"_s, commentId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

// ---- watchers ---------------------------------------------------------------------------

QCoro::Task<QList<TaskWatcher>> SupabaseTaskDetailRepository::fetchWatchers(QUuid taskId) {
    try {
        co_return co_await client_.from(u"task_watchers"_s)
            .select(u"*, profile:profiles!user_id(*)")
            .eq(u"task_id"_s, taskId)
            .decode<QList<TaskWatcher>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseTaskDetailRepository::addWatcher(QUuid taskId, QUuid userId, std::optional<QUuid> createdBy) {
    try {
        const WatcherInsert row{taskId, userId, createdBy};
        co_await client_.from(u"task_watchers"_s).insert(bodyOf(row)).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseTaskDetailRepository::removeWatcher(QUuid taskId, QUuid userId) {
    try {
        co_await client_.from(u"task_watchers"_s)
            .delete_()
            .eq(u"task_id"_s, taskId)
            .eq(u"user_id"_s, userId)
            .returning(Returning::representation)
            .execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
