#include "repositories/playbook_repository.h"

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/backend_date.h"
#include "foundation/clock.h"
#include "foundation/uuid_text.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
const QString kRuns = u"playbook_runs"_s;
}  // namespace

QCoro::Task<QList<PlaybookRunSummary>> SupabasePlaybookRepository::listRuns(QUuid workspaceId, bool includeFinished) {
    const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)}, {u"p_include_finished"_s, includeFinished}};
    try {
        co_return co_await client_.rpc(u"list_playbook_runs"_s, params).decode<QList<PlaybookRunSummary>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabasePlaybookRepository::setPaused(bool paused, QUuid runId) {
    const QJsonObject patch{{u"is_paused"_s, paused}};
    co_await patchRun(patch, runId);
}

QCoro::Task<void> SupabasePlaybookRepository::dismissRun(QUuid runId) {
    const QJsonObject patch{{u"dismissed_at"_s, formatBackendDate(Clock::system().now())}};
    co_await patchRun(patch, runId);
}

QCoro::Task<void> SupabasePlaybookRepository::deleteRun(QUuid runId) {
    try {
        co_await deleteRows(client_, kRuns, u"id"_s, runId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabasePlaybookRepository::patchRun(QJsonObject patch, QUuid runId) {
    try {
        co_await client_.from(kRuns)
            .update(patch)
            .eq(u"id"_s, runId)
            .returning(PostgrestBuilder::Returning::representation)
            .execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
