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

#include <algorithm>
#include <cstddef>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backend/app_error.h"
#include "backend/postgrest_builder.h"
#include "foundation/json_coding.h"
#include "models/coding_extras.h"

namespace velmora {

class SupabaseClient;

// A row read only for its id (whether it exists, which rows a filter finds).
struct IdRow {
    QUuid id;
    static IdRow fromJson(const JsonIn& in) { return {.id = in.required<QUuid>(QLatin1StringView("id"))}; }
};

// The values of an `in` filter, in order, duplicates kept (UUIDs upper-case).
QList<FilterValue> uuidFilterValues(const QList<QUuid>& ids);
QList<FilterValue> stringFilterValues(const QList<QString>& texts);
// Ids as a JSON array of upper-case texts, in order (procedure parameters).
QJsonArray idTexts(const QList<QUuid>& ids);
// An id's upper-case text, or JSON null for none.
QJsonValue idTextOrNull(const std::optional<QUuid>& id);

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

// An edge-function body: "action" and, when a key is given, the id under it (upper-case).
QJsonObject actionBody(const QString& action, const QString& idKey = {}, const QUuid& id = {});
// The "set-enabled" body the integrations' functions share: the connection and a JSON boolean.
QJsonObject setEnabledBody(bool enabled, const QUuid& connectionId);

// A reply member's name as a template argument (ListReply<GitHubRepo, "repos">).
template <std::size_t N>
struct ReplyKey {
    char text[N];
    constexpr ReplyKey(const char (&name)[N]) { std::copy_n(name, N, text); }
    QLatin1StringView view() const { return QLatin1StringView(text, qsizetype(N - 1)); }
};

// An edge-function reply read for its one list: missing or null is empty, anything but a list
// of records that decode fails the reply.
template <class T, ReplyKey key>
struct ListReply {
    QList<T> items;
    static ListReply fromJson(const JsonIn& in) { return {in.template defaulted<QList<T>>(key.view(), {})}; }
};

// The first row the query finds (it is limited to one), or none.
template <class T>
QCoro::Task<std::optional<T>> firstRow(PostgrestBuilder query) {
    const QList<T> rows = co_await query.limit(1).decode<QList<T>>();
    if (rows.isEmpty()) co_return std::nullopt;
    co_return rows.first();
}

// Where a public address of the "attachments" bucket names its object.
inline const QString publicAttachmentsPrefix = QStringLiteral("/storage/v1/object/public/attachments/");
// The object path in the "attachments" bucket that a file's address names: the text after the
// first public prefix up to any "?", its percent escapes decoded (kept as written when they are
// not valid). None for an address elsewhere, or one that names no path.
std::optional<QString> attachmentObjectPath(const QString& fileUrl);

// Deletes the rows whose column holds the id, asking for them back without reading them.
QCoro::Task<void> deleteRows(const SupabaseClient& client, QString table, QString column, QUuid id);

// The signed-in user's id, after a due refresh of the session; none while nobody is signed
// in. Other failures are thrown as they come.
QCoro::Task<std::optional<QUuid>> signedInUserId(SupabaseClient& client);

// Runs the read or procedure call and decodes its reply as T; every failure is thrown as
// AppError. For operations that are one request and nothing else.
template <class T>
QCoro::Task<T> decodeReply(PostgrestBuilder query) {
    try {
        co_return co_await query.decode<T>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

// The JSON value a procedure answered with, null included; decoding errors are thrown.
QCoro::Task<QJsonValue> rpcValue(PostgrestBuilder call);
// Calls a procedure whose reply nobody reads; every failure is thrown as AppError.
QCoro::Task<void> callProcedure(const SupabaseClient& client, QString name, QJsonObject params);

// Runs the task to its end without anyone waiting for it; whatever it throws is dropped.
void runInBackground(QCoro::Task<void>&& task);
// How many such tasks have not ended yet (a test lets them end before its client goes).
int backgroundTasksRunning();

}  // namespace velmora
