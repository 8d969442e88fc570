#include "repositories/deleted_rows.h"

#include "backend/app_error.h"

using namespace Qt::StringLiterals;

namespace velmora::DeletedRows {

Row Row::fromJson(const JsonIn& in) { return {.id = in.required<QUuid>("id"_L1)}; }

void ensureDeleted(const QList<Row>& rows, const QString& noun) {
    if (rows.isEmpty()) throw AppError::server(u"That "_s + noun + u" was not yours to delete."_s);
}

}  // namespace velmora::DeletedRows
