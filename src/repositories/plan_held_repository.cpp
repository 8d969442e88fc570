#include "repositories/plan_held_repository.h"

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/uuid_text.h"

using namespace Qt::StringLiterals;

namespace velmora {

PlansHeldRow PlansHeldRow::fromJson(const JsonIn& in) {
    return {
        .userId = in.required<QUuid>("user_id"_L1),
        .fullName = in.optional<QString>("full_name"_L1),
        .avatarUrl = in.optional<QString>("avatar_url"_L1),
        .held = in.required<qint64>("held"_L1),
        .planned = in.required<qint64>("planned"_L1),
    };
}

QCoro::Task<std::optional<PlanHeld::Record>> SupabasePlanHeldRepository::fetchMyRecord() {
    try {
        const QJsonValue reply = (co_await client_.rpc(u"my_plan_record"_s).execute()).json();
        if (reply.isNull()) co_return std::nullopt;
        co_return decodeJson<PlanHeld::Record>(reply);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabasePlanHeldRepository::markResultSeen(QString day, QString outcome) {
    const QJsonObject params{{u"p_day"_s, day}, {u"p_outcome"_s, outcome}};
    try {
        co_await client_.rpc(u"mark_plan_result_seen"_s, params).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<PlansHeldRow>> SupabasePlanHeldRepository::fetchWorkspacePlansHeld(QUuid workspaceId) {
    const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)}};
    try {
        co_return co_await client_.rpc(u"workspace_plans_held"_s, params).decode<QList<PlansHeldRow>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
