#include "repositories/time_back_repository.h"

#include "backend/supabase_client.h"
#include "foundation/backend_date.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

QCoro::Task<QList<TimeBack>> SupabaseTimeBackRepository::fetchTimeBack(QDateTime start, QDateTime end) {
    co_return co_await client_.from(u"calendar_time_back"_s)
        .select(u"event_ref, ended_at, booked_until")
        .gte(u"booked_until"_s, formatBackendDateMillis(start))
        .lt(u"booked_until"_s, formatBackendDateMillis(end))
        .decode<QList<TimeBack>>();
}

QCoro::Task<void> SupabaseTimeBackRepository::saveTimeBack(TimeBack record) {
    co_await client_.from(u"calendar_time_back"_s)
        .upsert(bodyOf(record), u"user_id,event_ref"_s)
        .returning(PostgrestBuilder::Returning::representation)
        .execute();
}

}  // namespace velmora
