#include "repositories/ai_learning_repository.h"

#include <QJsonArray>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/backend_date.h"
#include "foundation/clock.h"
#include "foundation/uuid_text.h"
#include "models/coding_extras.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// The reply of "ai-lessons-distill": how many verdicts it handled, or why it could not.
struct DistillReply {
    std::optional<qint64> processed;
    std::optional<QString> error;

    static DistillReply fromJson(const JsonIn& in) {
        return {in.optional<qint64>("processed"_L1), in.optional<QString>("error"_L1)};
    }
};

// Trimmed; null when no text or nothing is left.
QJsonValue trimmedOrNull(const std::optional<QString>& text) {
    if (!text) return QJsonValue::Null;
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

}  // namespace

QJsonObject SupabaseAiLearningRepository::feedbackParameters(const QUuid& runId, const AiFeedbackDraft& feedback) {
    QJsonArray tags;
    for (const QString& tag : feedback.tags) tags.append(tag);
    return {{u"p_run_id"_s, uuidUpper(runId)},
            {u"p_verdict"_s, QString(rawValue(feedback.verdict))},
            {u"p_tags"_s, tags},
            {u"p_comment"_s, trimmedOrNull(feedback.comment)},
            {u"p_corrected_output"_s, trimmedOrNull(feedback.correctedOutput)}};
}

QCoro::Task<QUuid> SupabaseAiLearningRepository::submitFeedback(QUuid runId, AiFeedbackDraft feedback) {
    try {
        const QJsonObject params = feedbackParameters(runId, feedback);
        co_return co_await client_.rpc(u"submit_ai_feedback"_s, params).decode<QUuid>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseAiLearningRepository::deleteById(QString table, QUuid id) {
    try {
        co_await deleteRows(client_, table, u"id"_s, id);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseAiLearningRepository::deleteFeedback(QUuid feedbackId) {
    return deleteById(u"ai_run_feedback"_s, feedbackId);
}

QCoro::Task<QList<AiRunFeedback>> SupabaseAiLearningRepository::feedbackForTask(QUuid taskId) {
    try {
        co_return co_await client_.from(u"ai_run_feedback"_s)
            .select()
            .eq(u"task_id"_s, taskId)
            .order(u"created_at"_s, false, false)
            .decode<QList<AiRunFeedback>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<AiRunFeedback>> SupabaseAiLearningRepository::memberFeedback(QUuid aiMemberId, qint64 limit) {
    try {
        co_return co_await client_.from(u"ai_run_feedback"_s)
            .select()
            .eq(u"ai_member_id"_s, aiMemberId)
            .order(u"created_at"_s, false, false)
            .limit(limit)
            .decode<QList<AiRunFeedback>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<qint64> SupabaseAiLearningRepository::pendingFeedbackCount(QUuid workspaceId) {
    try {
        const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)}};
        co_return co_await client_.rpc(u"count_pending_ai_feedback"_s, params).decode<qint64>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseAiLearningRepository::distillLessons(QUuid workspaceId, std::optional<QUuid> aiMemberId) {
    QJsonObject body{{u"workspace_id"_s, uuidUpper(workspaceId)}};
    if (aiMemberId) body.insert(u"ai_member_id"_s, uuidUpper(*aiMemberId));
    const DistillReply reply =
        co_await functions_.invokeEdgeFunctionDecoding<DistillReply>(u"ai-lessons-distill"_s, body);
    if (reply.error) throw AppError::server(*reply.error);
}

QCoro::Task<QList<AiLesson>> SupabaseAiLearningRepository::lessons(QUuid workspaceId, QUuid aiMemberId) {
    try {
        co_return co_await client_.from(u"ai_lessons"_s)
            .select()
            .eq(u"workspace_id"_s, workspaceId)
            .or_(u"ai_member_id.eq."_s + uuidUpper(aiMemberId) + u",scope.eq.workspace"_s)
            .order(u"created_at"_s, false, false)
            .decode<QList<AiLesson>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseAiLearningRepository::updateLesson(QUuid lessonId, QJsonObject change) {
    try {
        // Rewording a lesson decides it again, as a change of status does.
        change.insert(u"decided_at"_s, formatBackendDate(Clock::system().now()));
        co_await client_.from(u"ai_lessons"_s)
            .update(change)
            .eq(u"id"_s, lessonId)
            .returning(PostgrestBuilder::Returning::representation)
            .execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseAiLearningRepository::setLessonStatus(QUuid lessonId, AiLessonStatus status) {
    return updateLesson(lessonId, {{u"status"_s, QString(rawValue(status))}});
}

QCoro::Task<void> SupabaseAiLearningRepository::updateLessonRule(QUuid lessonId, QString rule) {
    return updateLesson(lessonId, {{u"rule"_s, rule.trimmed()}});
}

QCoro::Task<void> SupabaseAiLearningRepository::deleteLesson(QUuid lessonId) {
    return deleteById(u"ai_lessons"_s, lessonId);
}

QCoro::Task<QList<AiMemberStats>> SupabaseAiLearningRepository::memberStats(QUuid workspaceId) {
    try {
        const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)}};
        co_return co_await client_.rpc(u"get_ai_member_stats"_s, params).decode<QList<AiMemberStats>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<AiMemberTrendPoint>> SupabaseAiLearningRepository::memberTrend(QUuid aiMemberId) {
    try {
        const QJsonObject params{{u"p_ai_member_id"_s, uuidUpper(aiMemberId)}};
        co_return co_await client_.rpc(u"get_ai_member_trend"_s, params).decode<QList<AiMemberTrendPoint>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
