#pragma once
// How AI members learn: verdicts on runs, the lessons drawn from them and people's decisions
// on those, and each member's statistics and weekly trend.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "backend/functions_invoker.h"
#include "models/ai_learning.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class AiLearningRepositoring {
public:
    virtual ~AiLearningRepositoring() = default;
    // The new feedback's id. A blank comment or corrected output is sent as null.
    virtual QCoro::Task<QUuid> submitFeedback(QUuid runId, AiFeedbackDraft feedback) = 0;
    virtual QCoro::Task<void> deleteFeedback(QUuid feedbackId) = 0;
    // Newest first, all of them.
    virtual QCoro::Task<QList<AiRunFeedback>> feedbackForTask(QUuid taskId) = 0;
    // Newest first, at most `limit`.
    virtual QCoro::Task<QList<AiRunFeedback>> memberFeedback(QUuid aiMemberId, qint64 limit) = 0;
    virtual QCoro::Task<qint64> pendingFeedbackCount(QUuid workspaceId) = 0;
    // Asks the backend to turn pending feedback into lessons, for one member or the workspace.
    virtual QCoro::Task<void> distillLessons(QUuid workspaceId, std::optional<QUuid> aiMemberId) = 0;
    // The member's own lessons and the workspace-wide ones, of every status, newest first.
    virtual QCoro::Task<QList<AiLesson>> lessons(QUuid workspaceId, QUuid aiMemberId) = 0;
    virtual QCoro::Task<void> setLessonStatus(QUuid lessonId, AiLessonStatus status) = 0;
    virtual QCoro::Task<void> updateLessonRule(QUuid lessonId, QString rule) = 0;
    virtual QCoro::Task<void> deleteLesson(QUuid lessonId) = 0;
    virtual QCoro::Task<QList<AiMemberStats>> memberStats(QUuid workspaceId) = 0;
    virtual QCoro::Task<QList<AiMemberTrendPoint>> memberTrend(QUuid aiMemberId) = 0;
};

class SupabaseAiLearningRepository final : public AiLearningRepositoring {
public:
    SupabaseAiLearningRepository(SupabaseClient& client, FunctionsInvoker functions)
        : client_(client), functions_(std::move(functions)) {}

    QCoro::Task<QUuid> submitFeedback(QUuid runId, AiFeedbackDraft feedback) override;
    QCoro::Task<void> deleteFeedback(QUuid feedbackId) override;
    QCoro::Task<QList<AiRunFeedback>> feedbackForTask(QUuid taskId) override;
    QCoro::Task<QList<AiRunFeedback>> memberFeedback(QUuid aiMemberId, qint64 limit) override;
    QCoro::Task<qint64> pendingFeedbackCount(QUuid workspaceId) override;
    QCoro::Task<void> distillLessons(QUuid workspaceId, std::optional<QUuid> aiMemberId) override;
    QCoro::Task<QList<AiLesson>> lessons(QUuid workspaceId, QUuid aiMemberId) override;
    QCoro::Task<void> setLessonStatus(QUuid lessonId, AiLessonStatus status) override;
    QCoro::Task<void> updateLessonRule(QUuid lessonId, QString rule) override;
    QCoro::Task<void> deleteLesson(QUuid lessonId) override;
    QCoro::Task<QList<AiMemberStats>> memberStats(QUuid workspaceId) override;
    QCoro::Task<QList<AiMemberTrendPoint>> memberTrend(QUuid aiMemberId) override;

    // The parameters of "submit_ai_feedback".
    static QJsonObject feedbackParameters(const QUuid& runId, const AiFeedbackDraft& feedback);

private:
    QCoro::Task<void> updateLesson(QUuid lessonId, QJsonObject change);
    QCoro::Task<void> deleteById(QString table, QUuid id);

    SupabaseClient& client_;
    FunctionsInvoker functions_;
};

}  // namespace velmora
