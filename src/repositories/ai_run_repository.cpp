#include "repositories/ai_run_repository.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>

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

// The reply of "ai-member-run".
struct RunReply {
    std::optional<AiRun> run;
    std::optional<QString> error;

    static RunReply fromJson(const JsonIn& in) {
        return {in.optional<AiRun>("run"_L1), in.optional<QString>("error"_L1)};
    }
};

struct FaceRunRow {
    QUuid aiMemberId;
    QString status;
    QDateTime createdAt;
    std::optional<QDateTime> finishedAt;
    std::optional<QUuid> followupTaskId;

    static FaceRunRow fromJson(const JsonIn& in) {
        return {in.required<QUuid>("ai_member_id"_L1), in.required<QString>("status"_L1),
                in.required<QDateTime>("created_at"_L1), in.optional<QDateTime>("finished_at"_L1),
                in.optional<QUuid>("followup_task_id"_L1)};
    }
};

struct FollowupStatusRow {
    QUuid id;
    QString status;

    static FollowupStatusRow fromJson(const JsonIn& in) {
        return {in.required<QUuid>("id"_L1), in.required<QString>("status"_L1)};
    }
};

// Trimmed of white space and line breaks; none when nothing is left.
std::optional<QString> nonBlank(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

constexpr qint64 kFaceWindowSeconds = 14 * 24 * 3600;
constexpr qint64 kFaceRunLimit = 300;

}  // namespace

QJsonObject SupabaseAiRunRepository::requestParameters(const QUuid& taskId, const QUuid& aiMemberId,
                                                       const std::optional<QString>& guidance,
                                                       const std::optional<QUuid>& revisionOf,
                                                       const std::optional<QString>& callExcerpt) {
    QJsonObject params{{u"p_task_id"_s, uuidUpper(taskId)}, {u"p_ai_member_id"_s, uuidUpper(aiMemberId)}};
    if (const auto text = nonBlank(guidance)) params.insert(u"p_guidance"_s, *text);
    if (revisionOf) params.insert(u"p_revision_of"_s, uuidUpper(*revisionOf));
    if (const auto text = nonBlank(callExcerpt)) params.insert(u"p_call_excerpt"_s, *text);
    return params;
}

QCoro::Task<AiRun> SupabaseAiRunRepository::requestRun(QUuid taskId, QUuid aiMemberId, std::optional<QString> guidance,
                                                       std::optional<QUuid> revisionOf,
                                                       std::optional<QString> callExcerpt) {
    QUuid runId;
    try {
        const QJsonObject params = requestParameters(taskId, aiMemberId, guidance, revisionOf, callExcerpt);
        const QJsonValue reply = co_await rpcValue(client_.rpc(u"request_ai_run"_s, params));
        if (reply.isNull()) throw AppError::server(u"The work wasn't queued."_s);
        runId = decodeJson<QUuid>(reply);
    } catch (...) {
        throw AppError::fromCurrent();
    }
    co_return co_await runAiMember(runId);
}

QCoro::Task<AiRun> SupabaseAiRunRepository::runAiMember(QUuid runId) {
    const QJsonObject body{{u"run_id"_s, uuidUpper(runId)}};
    const RunReply reply = co_await functions_.invokeEdgeFunctionDecoding<RunReply>(u"ai-member-run"_s, body);
    // A reported error wins over a run that came back with it.
    if (reply.error) throw AppError::server(*reply.error);
    if (!reply.run) throw AppError::server(u"The run came back empty."_s);
    co_return *reply.run;
}

QCoro::Task<QList<AiRun>> SupabaseAiRunRepository::runs(QUuid taskId) {
    try {
        co_return co_await client_.from(u"ai_runs"_s)
            .select()
            .eq(u"task_id"_s, taskId)
            .order(u"created_at"_s, false, false)
            .decode<QList<AiRun>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<AiRun>> SupabaseAiRunRepository::runsForTasks(QList<QUuid> taskIds) {
    if (taskIds.isEmpty()) co_return QList<AiRun>();
    try {
        co_return co_await client_.from(u"ai_runs"_s)
            .select()
            .in(u"task_id"_s, uuidFilterValues(taskIds))
            .order(u"created_at"_s, false, false)
            .decode<QList<AiRun>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<AiFaceStateRule::Run>> AiFaceRunsRepository::faceRuns(QUuid workspaceId) const {
    try {
        const QDateTime cutOff = Clock::system().now().addSecs(-kFaceWindowSeconds);
        const QList<FaceRunRow> rows = co_await client_->from(u"ai_runs"_s)
                                           .select(u"ai_member_id, status, created_at, finished_at, followup_task_id")
                                           .eq(u"workspace_id"_s, workspaceId)
                                           .gte(u"created_at"_s, formatBackendDate(cutOff))
                                           .order(u"created_at"_s, false, false)
                                           .limit(kFaceRunLimit)
                                           .decode<QList<FaceRunRow>>();
        QSet<QUuid> followups;
        for (const FaceRunRow& row : rows)
            if (row.followupTaskId) followups.insert(*row.followupTaskId);
        QHash<QUuid, QString> statuses;
        if (!followups.isEmpty()) {
            const QList<FollowupStatusRow> tasks = co_await client_->from(u"tasks"_s)
                                                       .select(u"id, status")
                                                       .in(u"id"_s, uuidFilterValues(followups.values()))
                                                       .decode<QList<FollowupStatusRow>>();
            for (const FollowupStatusRow& task : tasks) statuses.insert(task.id, task.status);
        }
        QList<AiFaceStateRule::Run> runs;
        runs.reserve(rows.size());
        for (const FaceRunRow& row : rows) {
            std::optional<QString> followupStatus;
            if (row.followupTaskId) {
                const auto found = statuses.constFind(*row.followupTaskId);
                if (found != statuses.constEnd()) followupStatus = *found;
            }
            runs.append({.memberId = row.aiMemberId,
                         .status = row.status,
                         .createdAt = row.createdAt,
                         .finishedAt = row.finishedAt,
                         .followupStatus = followupStatus});
        }
        co_return runs;
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
