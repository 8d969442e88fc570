#include "repositories/deleted_rows.h"

#include "backend/app_error.h"
#include "backend/supabase_client.h"

using namespace Qt::StringLiterals;

namespace velmora::DeletedRows {

Row Row::fromJson(const JsonIn& in) { return {.id = in.required<QUuid>("id"_L1)}; }

void ensureDeleted(const QList<Row>& rows, const QString& noun) {
    if (rows.isEmpty()) throw AppError::server(u"That "_s + noun + u" was not yours to delete."_s);
}

QCoro::Task<void> deleteProving(const SupabaseClient& client, QString table, QString column, QUuid id, QString noun) {
    const QList<Row> deleted = co_await client.from(table).delete_().eq(column, id).select(u"id").decode<QList<Row>>();
    ensureDeleted(deleted, noun);
}

}  // namespace velmora::DeletedRows
