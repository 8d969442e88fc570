#pragma once
// Queries on the REST gateway (/rest/v1): tables and remote procedures.
//
//   auto rows = co_await client.from(u"tasks"_s)
//                   .select(u"id, title, assignees:task_assignees!task_id(user_id)"_s)
//                   .eq(u"project_id"_s, projectId)
//                   .order(u"position"_s)
//                   .decode<QList<TaskItem>>();
//
// Builder calls change the builder and return it, so a chain can be kept and extended. Values
// are written as text exactly as given (UUID text keeps the caller's case; a QUuid goes out
// upper-case) and percent-encoded whole, so no value can change the shape of the query.
#include <QByteArray>
#include <QJsonArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "backend/http_transport.h"
#include "foundation/cancellation.h"
#include "foundation/json_coding.h"

namespace velmora {

class SupabaseClient;

// One value in a filter, written as the gateway reads it.
class FilterValue {
public:
    FilterValue(const QString& text) : text_(text) {}
    FilterValue(const char* text) : text_(QString::fromUtf8(text)) {}
    FilterValue(QLatin1StringView text) : text_(text) {}
    FilterValue(QStringView text) : text_(text.toString()) {}
    FilterValue(int number) : text_(QString::number(number)) {}
    FilterValue(qint64 number) : text_(QString::number(number)) {}
    FilterValue(double number);
    FilterValue(bool flag) : text_(flag ? QStringLiteral("true") : QStringLiteral("false")) {}
    FilterValue(const QUuid& id);          // upper-case
    FilterValue(const QDateTime& instant);  // 2025-03-01T09:30:00.250Z
    FilterValue(std::nullptr_t) : text_(QStringLiteral("null")) {}

    const QString& text() const { return text_; }

private:
    QString text_;
};

// The text of one condition inside an or=(…) group: column.op.value, the value quoted when it
// holds characters the group syntax reserves.
QString orCondition(const QString& column, const QString& op, const FilterValue& value);
QString orConditionNot(const QString& column, const QString& op, const FilterValue& value);
QString orConditionIn(const QString& column, const QList<FilterValue>& values);
// Quotes a value for a list or a group when it needs it: "a,b" → "\"a,b\"".
QString quoteListValue(const QString& value);
// Removes white space outside double quotes from a select text.
QString cleanSelect(QStringView columns);
// The `columns` of a bulk insert: every key of the rows, first-seen order, each double-quoted.
QString bulkInsertColumns(const QJsonArray& rows);
// Percent-encodes a query name or value: everything but letters, digits and -._~* is escaped.
QByteArray encodeQueryComponent(const QString& text);

struct PostgrestResponse {
    int status = 0;
    QList<HttpHeader> headers;
    QByteArray body;                // the raw reply body
    std::optional<qint64> count;    // with count(): the total from Content-Range

    QJsonValue json() const;        // the body parsed (a decode error when it is not JSON)
    template <class T>
    T decode() const { return decodeJsonBytes<T>(body); }
};

class PostgrestBuilder {
public:
    enum class Returning { minimal, representation };
    enum class Count { exact, planned, estimated };

    PostgrestBuilder(const SupabaseClient& client, QString path);  // path below /rest/v1/

    // ---- the operation (a read unless one of these is called) ----
    // On a read: the columns to return. On a write: return the written rows with these columns.
    PostgrestBuilder& select(QStringView columns = u"*");
    // An array goes out with `columns` (the union of its rows' keys) and `Prefer: missing=default`,
    // so its rows may differ in keys and a key a row leaves out takes its column's default.
    PostgrestBuilder& insert(const QJsonValue& objectOrArray);
    PostgrestBuilder& update(const QJsonObject& patch);
    // onConflict: comma-separated columns of the unique key; merge or ignore duplicates.
    PostgrestBuilder& upsert(const QJsonValue& objectOrArray, const QString& onConflict = {},
                             bool ignoreDuplicates = false);
    PostgrestBuilder& delete_();

    // ---- filters ----
    PostgrestBuilder& filter(const QString& column, const QString& op, const FilterValue& value);
    PostgrestBuilder& not_(const QString& column, const QString& op, const FilterValue& value);
    PostgrestBuilder& eq(const QString& column, const FilterValue& value) { return filter(column, QStringLiteral("eq"), value); }
    PostgrestBuilder& neq(const QString& column, const FilterValue& value) { return filter(column, QStringLiteral("neq"), value); }
    PostgrestBuilder& gt(const QString& column, const FilterValue& value) { return filter(column, QStringLiteral("gt"), value); }
    PostgrestBuilder& gte(const QString& column, const FilterValue& value) { return filter(column, QStringLiteral("gte"), value); }
    PostgrestBuilder& lt(const QString& column, const FilterValue& value) { return filter(column, QStringLiteral("lt"), value); }
    PostgrestBuilder& lte(const QString& column, const FilterValue& value) { return filter(column, QStringLiteral("lte"), value); }
    PostgrestBuilder& like(const QString& column, const QString& pattern) { return filter(column, QStringLiteral("like"), pattern); }
    PostgrestBuilder& ilike(const QString& column, const QString& pattern) { return filter(column, QStringLiteral("ilike"), pattern); }
    // value: null, true or false.
    PostgrestBuilder& is(const QString& column, const FilterValue& value) { return filter(column, QStringLiteral("is"), value); }
    PostgrestBuilder& in(const QString& column, const QList<FilterValue>& values);
    PostgrestBuilder& notIn(const QString& column, const QList<FilterValue>& values);
    // The array column holds every one of the values.
    PostgrestBuilder& cs(const QString& column, const QList<FilterValue>& values);
    // One or=(…) group of conditions made with orCondition(); several groups all have to hold.
    PostgrestBuilder& or_(const QStringList& conditions, const QString& referencedTable = {});
    PostgrestBuilder& or_(const QString& conditions, const QString& referencedTable = {});  // "a.eq.1,b.is.null"

    // ---- shaping ----
    PostgrestBuilder& order(const QString& column, bool ascending = true,
                            std::optional<bool> nullsFirst = std::nullopt,
                            const QString& referencedTable = {});
    PostgrestBuilder& limit(qint64 count, const QString& referencedTable = {});
    PostgrestBuilder& range(qint64 from, qint64 to, const QString& referencedTable = {});  // inclusive
    // Exactly one row as an object; zero or several rows fail with PGRST116.
    PostgrestBuilder& single();
    PostgrestBuilder& count(Count kind = Count::exact);
    PostgrestBuilder& head();  // no rows, only the count (HEAD for reads)
    PostgrestBuilder& returning(Returning what);
    PostgrestBuilder& header(const QByteArray& name, const QByteArray& value);
    PostgrestBuilder& timeout(std::chrono::milliseconds timeout);

    // ---- running ----
    HttpRequest request() const;
    // Sends the request. A non-success answer throws PostgrestError (the gateway's error body)
    // or HttpError; no answer throws TransportError.
    QCoro::Task<PostgrestResponse> execute(CancellationToken cancel = {}) const;
    template <class T>
    QCoro::Task<T> decode(CancellationToken cancel = {}) const {
        const PostgrestResponse response = co_await execute(std::move(cancel));
        co_return response.decode<T>();
    }

private:
    static QCoro::Task<PostgrestResponse> run(const SupabaseClient& client, HttpRequest request, bool single,
                                              CancellationToken cancel);
    void addParam(const QString& name, const QString& value);
    void setParam(const QString& name, const QString& value);
    void addPrefer(const QString& preference);

    const SupabaseClient* client_;
    QString path_;
    QByteArray method_ = "GET";
    QList<std::pair<QString, QString>> params_;
    QList<HttpHeader> headers_;
    QStringList prefer_;
    std::optional<QByteArray> body_;
    std::optional<Returning> returning_;
    bool single_ = false;
    bool head_ = false;
    bool isRpc_ = false;
    std::chrono::milliseconds timeout_{60'000};

    friend class SupabaseClient;
};

}  // namespace velmora
