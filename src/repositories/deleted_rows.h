#pragma once
// Proof that a delete (or a write that must touch rows) really reached a row: the request asks
// for the ids back, and an empty answer means the row was missing or not the caller's.
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include "models/coding_extras.h"

namespace velmora {
class SupabaseClient;
}

namespace velmora::DeletedRows {

struct Row {
    QUuid id;

    static Row fromJson(const JsonIn& in);
};

// Throws AppError::server("That <noun> was not yours to delete.") when no row came back.
void ensureDeleted(const QList<Row>& rows, const QString& noun);

// Deletes the rows of `table` whose `column` holds `id`, asking for their ids back, then
// ensureDeleted with the noun. Failures are the client's own; callers map them.
QCoro::Task<void> deleteProving(const SupabaseClient& client, QString table, QString column, QUuid id, QString noun);

}  // namespace velmora::DeletedRows
