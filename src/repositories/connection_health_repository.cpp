#include "repositories/connection_health_repository.h"

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "backend/supabase_client_provider.h"

using namespace Qt::StringLiterals;

namespace velmora {

QCoro::Task<QList<ConnectionHealth>> SupabaseConnectionHealthRepository::brokenConnections(QUuid userId) {
    QList<ConnectionHealth> rows;
    try {
        rows = co_await client_.from(u"connection_health"_s)
                   .select(u"id, user_id, provider, account_ref, state, reason, detail, since, checked_at")
                   .eq(u"user_id"_s, userId)
                   .eq(u"state"_s, u"broken"_s)
                   .decode<QList<ConnectionHealth>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
    co_return ConnectionHealth::brokenSorted(rows);
}

std::shared_ptr<ConnectionHealthRepositoring> sharedConnectionHealthRepository() {
    static const std::shared_ptr<ConnectionHealthRepositoring> repository =
        std::make_shared<SupabaseConnectionHealthRepository>(SupabaseClientProvider::shared());
    return repository;
}

}  // namespace velmora
