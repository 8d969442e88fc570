#include "repositories/workspace_repository.h"

#include "backend/app_error.h"
#include "backend/supabase_client.h"

using namespace Qt::StringLiterals;

namespace velmora {

QCoro::Task<QList<Workspace>> SupabaseWorkspaceRepository::fetchWorkspaces() {
    try {
        co_return co_await client_.from(u"workspaces"_s).select().order(u"name"_s).decode<QList<Workspace>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
