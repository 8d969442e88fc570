#include "repositories/member_page_repository.h"

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/backend_date.h"
#include "foundation/hashing.h"
#include "foundation/uuid_text.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

struct PresetRow {
    std::optional<QStringList> sampleTasks;
    std::optional<QString> sampleTask;
    std::optional<QString> blurb;
    static PresetRow fromJson(const JsonIn& in) {
        return {
            .sampleTasks = in.optional<QList<QString>>("sample_tasks"_L1),
            .sampleTask = in.optional<QString>("sample_task"_L1),
            .blurb = in.optional<QString>("blurb"_L1),
        };
    }
};

struct TitleRow {
    QUuid id;
    std::optional<QString> title;
    static TitleRow fromJson(const JsonIn& in) {
        return {.id = in.required<QUuid>("id"_L1), .title = in.optional<QString>("title"_L1)};
    }
};

}  // namespace

MemberTaskBlock MemberTaskBlock::fromJson(const JsonIn& in) {
    MemberTaskBlock block;
    block.title = in.optional<QString>("title"_L1);
    block.taskId = in.required<QUuid>("task_id"_L1);
    block.startTime = in.required<QDateTime>("start_time"_L1);
    block.endTime = in.required<QDateTime>("end_time"_L1);
    return block;
}

size_t qHash(const MemberTaskBlock& v, size_t seed) {
    return Hasher(seed).add(v.taskId).add(v.startTime).add(v.endTime).add(v.title).result();
}

size_t qHash(const AiRoleSamples& v, size_t seed) {
    return Hasher(seed).add(v.sampleTasks).add(v.sampleTask).add(v.blurb).result();
}

QCoro::Task<QSet<QUuid>> SupabaseMemberPageRepository::leadProjectIds(QUuid workspaceId, QUuid userId) {
    const QList<FilterValue> leader{FilterValue(userId)};
    QList<IdRow> rows;
    try {
        rows = co_await client_.from(u"projects"_s)
                   .select(u"id")
                   .eq(u"workspace_id"_s, workspaceId)
                   .cs(u"lead_ids"_s, leader)
                   .decode<QList<IdRow>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
    QSet<QUuid> ids;
    for (const IdRow& row : rows) ids.insert(row.id);
    co_return ids;
}

QCoro::Task<QList<MemberTaskBlock>> SupabaseMemberPageRepository::taskBlocks(QUuid workspaceId, QUuid userId,
                                                                             QDateTime rangeStart, QDateTime rangeEnd) {
    const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)},
                             {u"p_user_id"_s, uuidUpper(userId)},
                             {u"p_start"_s, formatBackendDate(rangeStart)},
                             {u"p_end"_s, formatBackendDate(rangeEnd)}};
    try {
        co_return co_await client_.rpc(u"member_task_blocks"_s, params).decode<QList<MemberTaskBlock>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<AiRun>> SupabaseMemberPageRepository::runs(QUuid workspaceId, QUuid aiMemberId, qint64 limit) {
    try {
        co_return co_await client_.from(u"ai_runs"_s)
            .select()
            .eq(u"workspace_id"_s, workspaceId)
            .eq(u"ai_member_id"_s, aiMemberId)
            .order(u"created_at"_s, false, false)
            .limit(limit)
            .decode<QList<AiRun>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<AiRunFeedback>> SupabaseMemberPageRepository::feedback(QUuid workspaceId, QUuid aiMemberId) {
    try {
        co_return co_await client_.from(u"ai_run_feedback"_s)
            .select()
            .eq(u"workspace_id"_s, workspaceId)
            .eq(u"ai_member_id"_s, aiMemberId)
            .order(u"created_at"_s, false, false)
            .limit(1000)
            .decode<QList<AiRunFeedback>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<std::optional<AiMemberCredits>> SupabaseMemberPageRepository::credits(QUuid workspaceId, QUuid aiMemberId) {
    const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)}, {u"p_ai_member_id"_s, uuidUpper(aiMemberId)}};
    QList<AiMemberCredits> rows;
    try {
        rows = co_await client_.rpc(u"ai_member_credits"_s, params).decode<QList<AiMemberCredits>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
    if (rows.isEmpty()) co_return std::nullopt;
    co_return rows.first();
}

QCoro::Task<std::optional<AiRoleSamples>> SupabaseMemberPageRepository::roleSamples(QString roleTitle) {
    QList<PresetRow> rows;
    try {
        rows = co_await client_.from(u"ai_role_presets"_s)
                   .select(u"sample_tasks, sample_task, blurb")
                   .ilike(u"role_title"_s, roleTitle)
                   .order(u"sort_order"_s, true, false)
                   .limit(1)
                   .decode<QList<PresetRow>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
    if (rows.isEmpty()) co_return std::nullopt;
    const PresetRow& row = rows.first();
    co_return AiRoleSamples{.sampleTasks = row.sampleTasks.value_or(QStringList()), .sampleTask = row.sampleTask, .blurb = row.blurb};
}

QCoro::Task<QHash<QUuid, QString>> SupabaseMemberPageRepository::knowledgeTitles(QList<QUuid> ids) {
    if (ids.isEmpty()) co_return QHash<QUuid, QString>();
    QList<TitleRow> rows;
    try {
        rows = co_await client_.from(u"knowledge_entries"_s)
                   .select(u"id, title")
                   .in(u"id"_s, uuidFilterValues(ids.first(std::min(ids.size(), maxKnowledgeTitles))))
                   .decode<QList<TitleRow>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
    QHash<QUuid, QString> titles;
    for (const TitleRow& row : rows)
        if (!titles.contains(row.id)) titles.insert(row.id, row.title.value_or(QString()));
    co_return titles;
}

}  // namespace velmora
