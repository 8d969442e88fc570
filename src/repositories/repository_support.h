#pragma once
// What every repository shares around its own requests: the values of `in` filters, the quiet
// header, the in-app post of a changed task, the local-write count, request bodies from
// records, and follow-ups that run on after an operation has returned.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include <qcoro/qcorotask.h>

#include "backend/postgrest_builder.h"
#include "foundation/json_coding.h"

namespace velmora {

class SupabaseClient;

// The values of an `in` filter, in order, duplicates kept (UUIDs upper-case).
QList<FilterValue> uuidFilterValues(const QList<QUuid>& ids);
QList<FilterValue> stringFilterValues(const QList<QString>& texts);

// Marks a task write that should not wake the other devices' screens.
inline const QByteArray quietHeaderName = QByteArrayLiteral("x-velmora-quiet");
inline const QByteArray quietHeaderValue = QByteArrayLiteral("1");

// velmoraTaskChanged with the task's id as object, on the default centre.
void postTaskChanged(const QUuid& taskId);
// One more change in LocalWrites: every cached screen load taken before it is stale.
void countLocalWrite();

// A record's JSON object, as the backend client writes request bodies.
template <class T>
QJsonObject bodyOf(const T& record) {
    JsonOut out;
    record.toJson(out);
    return out.take();
}
template <class T>
QJsonArray bodiesOf(const QList<T>& records) {
    QJsonArray array;
    for (const T& record : records) array.append(bodyOf(record));
    return array;
}

// The first row the query finds (it is limited to one), or none.
template <class T>
QCoro::Task<std::optional<T>> firstRow(PostgrestBuilder query) {
    const QList<T> rows = co_await query.limit(1).decode<QList<T>>();
    if (rows.isEmpty()) co_return std::nullopt;
    co_return rows.first();
}

// Deletes the rows whose column holds the id, asking for them back without reading them.
QCoro::Task<void> deleteRows(const SupabaseClient& client, QString table, QString column, QUuid id);

// Runs the task to its end without anyone waiting for it; whatever it throws is dropped.
void runInBackground(QCoro::Task<void>&& task);
// How many such tasks have not ended yet (a test lets them end before its client goes).
int backgroundTasksRunning();

}  // namespace velmora
