#include "backend/postgrest_builder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include "backend/backend_errors.h"
#include "backend/supabase_client.h"
#include "foundation/backend_date.h"
#include "foundation/uuid_text.h"

namespace velmora {

FilterValue::FilterValue(double number) : text_(QString::number(number, 'g', 17)) {}
FilterValue::FilterValue(const QUuid& id) : text_(uuidUpper(id)) {}
FilterValue::FilterValue(const QDateTime& instant) : text_(formatBackendDateMillis(instant)) {}

QByteArray encodeQueryComponent(const QString& text) {
    return QUrl::toPercentEncoding(text, QByteArrayLiteral("*"));
}

QString cleanSelect(QStringView columns) {
    QString out;
    out.reserve(columns.size());
    bool quoted = false;
    for (const QChar c : columns) {
        if (c == u'"') quoted = !quoted;
        if (!quoted && c.isSpace()) continue;
        out.append(c);
    }
    return out;
}

QString quoteListValue(const QString& value) {
    static const QString reserved = QStringLiteral(",()\":\\");
    bool needsQuotes = value.isEmpty() || value.front().isSpace() || value.back().isSpace();
    for (const QChar c : value) {
        if (needsQuotes) break;
        if (reserved.contains(c)) needsQuotes = true;
    }
    if (!needsQuotes) return value;
    QString escaped = value;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

namespace {

QString inList(const QList<FilterValue>& values) {
    QStringList items;
    items.reserve(values.size());
    for (const FilterValue& value : values) items.append(quoteListValue(value.text()));
    return u'(' + items.join(u',') + u')';
}

// An element of a Postgres array literal: {a,"b c","d\"e"}.
QString arrayElement(const QString& value) {
    static const QString reserved = QStringLiteral(",{}\"\\");
    bool needsQuotes = value.isEmpty() || value.compare(QLatin1StringView("null"), Qt::CaseInsensitive) == 0;
    for (const QChar c : value) {
        if (needsQuotes) break;
        if (reserved.contains(c) || c.isSpace()) needsQuotes = true;
    }
    if (!needsQuotes) return value;
    QString escaped = value;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

QString prefixed(const QString& referencedTable, const QString& name) {
    return referencedTable.isEmpty() ? name : referencedTable + u'.' + name;
}

std::optional<qint64> countFromContentRange(const QByteArray& header) {
    const qsizetype slash = header.lastIndexOf('/');
    if (slash < 0) return std::nullopt;
    bool ok = false;
    const qint64 total = header.mid(slash + 1).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return total;
}

}  // namespace

QString bulkInsertColumns(const QJsonArray& rows) {
    QStringList names;
    for (const QJsonValue& row : rows) {
        const QJsonObject object = row.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            QString name = it.key();
            name.replace(u'"', QStringLiteral("\\\""));
            name = u'"' + name + u'"';
            if (!names.contains(name)) names.append(name);
        }
    }
    return names.join(u',');
}

QString orCondition(const QString& column, const QString& op, const FilterValue& value) {
    return column + u'.' + op + u'.' + quoteListValue(value.text());
}

QString orConditionNot(const QString& column, const QString& op, const FilterValue& value) {
    return column + QStringLiteral(".not.") + op + u'.' + quoteListValue(value.text());
}

QString orConditionIn(const QString& column, const QList<FilterValue>& values) {
    return column + QStringLiteral(".in.") + inList(values);
}

QJsonValue PostgrestResponse::json() const { return parseJsonBytes(body); }

PostgrestBuilder::PostgrestBuilder(const SupabaseClient& client, QString path)
    : client_(&client), path_(std::move(path)) {}

void PostgrestBuilder::addParam(const QString& name, const QString& value) { params_.append({name, value}); }

void PostgrestBuilder::setParam(const QString& name, const QString& value) {
    for (auto& param : params_) {
        if (param.first == name) {
            param.second = value;
            return;
        }
    }
    params_.append({name, value});
}

void PostgrestBuilder::addPrefer(const QString& preference) {
    if (!prefer_.contains(preference)) prefer_.append(preference);
}

PostgrestBuilder& PostgrestBuilder::select(QStringView columns) {
    setParam(QStringLiteral("select"), cleanSelect(columns));
    return *this;
}

PostgrestBuilder& PostgrestBuilder::insert(const QJsonValue& objectOrArray) {
    method_ = "POST";
    if (!objectOrArray.isArray()) {
        body_ = QJsonDocument(objectOrArray.toObject()).toJson(QJsonDocument::Compact);
        return *this;
    }
    // The gateway refuses an array whose rows have different keys unless the columns are named;
    // named columns a row leaves out then take their defaults, as a single-row insert would.
    const QJsonArray rows = objectOrArray.toArray();
    body_ = QJsonDocument(rows).toJson(QJsonDocument::Compact);
    if (const QString columns = bulkInsertColumns(rows); !columns.isEmpty()) {
        setParam(QStringLiteral("columns"), columns);
        addPrefer(QStringLiteral("missing=default"));
    }
    return *this;
}

PostgrestBuilder& PostgrestBuilder::update(const QJsonObject& patch) {
    method_ = "PATCH";
    body_ = QJsonDocument(patch).toJson(QJsonDocument::Compact);
    return *this;
}

PostgrestBuilder& PostgrestBuilder::upsert(const QJsonValue& objectOrArray, const QString& onConflict,
                                           bool ignoreDuplicates) {
    insert(objectOrArray);
    addPrefer(ignoreDuplicates ? QStringLiteral("resolution=ignore-duplicates")
                               : QStringLiteral("resolution=merge-duplicates"));
    if (!onConflict.isEmpty()) setParam(QStringLiteral("on_conflict"), cleanSelect(onConflict));
    return *this;
}

PostgrestBuilder& PostgrestBuilder::delete_() {
    method_ = "DELETE";
    body_.reset();
    return *this;
}

PostgrestBuilder& PostgrestBuilder::filter(const QString& column, const QString& op, const FilterValue& value) {
    addParam(column, op + u'.' + value.text());
    return *this;
}

PostgrestBuilder& PostgrestBuilder::not_(const QString& column, const QString& op, const FilterValue& value) {
    addParam(column, QStringLiteral("not.") + op + u'.' + value.text());
    return *this;
}

PostgrestBuilder& PostgrestBuilder::in(const QString& column, const QList<FilterValue>& values) {
    addParam(column, QStringLiteral("in.") + inList(values));
    return *this;
}

PostgrestBuilder& PostgrestBuilder::notIn(const QString& column, const QList<FilterValue>& values) {
    addParam(column, QStringLiteral("not.in.") + inList(values));
    return *this;
}

PostgrestBuilder& PostgrestBuilder::cs(const QString& column, const QList<FilterValue>& values) {
    QStringList items;
    for (const FilterValue& value : values) items.append(arrayElement(value.text()));
    addParam(column, QStringLiteral("cs.{") + items.join(u',') + u'}');
    return *this;
}

PostgrestBuilder& PostgrestBuilder::or_(const QStringList& conditions, const QString& referencedTable) {
    return or_(conditions.join(u','), referencedTable);
}

PostgrestBuilder& PostgrestBuilder::or_(const QString& conditions, const QString& referencedTable) {
    addParam(prefixed(referencedTable, QStringLiteral("or")), u'(' + conditions + u')');
    return *this;
}

PostgrestBuilder& PostgrestBuilder::order(const QString& column, bool ascending, std::optional<bool> nullsFirst,
                                          const QString& referencedTable) {
    QString term = column + (ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"));
    if (nullsFirst) term += *nullsFirst ? QStringLiteral(".nullsfirst") : QStringLiteral(".nullslast");
    const QString key = prefixed(referencedTable, QStringLiteral("order"));
    for (auto& param : params_) {
        if (param.first == key) {
            param.second += u',' + term;
            return *this;
        }
    }
    addParam(key, term);
    return *this;
}

PostgrestBuilder& PostgrestBuilder::limit(qint64 count, const QString& referencedTable) {
    setParam(prefixed(referencedTable, QStringLiteral("limit")), QString::number(count));
    return *this;
}

PostgrestBuilder& PostgrestBuilder::range(qint64 from, qint64 to, const QString& referencedTable) {
    setParam(prefixed(referencedTable, QStringLiteral("offset")), QString::number(from));
    setParam(prefixed(referencedTable, QStringLiteral("limit")), QString::number(to - from + 1));
    return *this;
}

PostgrestBuilder& PostgrestBuilder::single() {
    single_ = true;
    return *this;
}

PostgrestBuilder& PostgrestBuilder::count(Count kind) {
    switch (kind) {
        case Count::exact: addPrefer(QStringLiteral("count=exact")); break;
        case Count::planned: addPrefer(QStringLiteral("count=planned")); break;
        case Count::estimated: addPrefer(QStringLiteral("count=estimated")); break;
    }
    return *this;
}

PostgrestBuilder& PostgrestBuilder::head() {
    head_ = true;
    return *this;
}

PostgrestBuilder& PostgrestBuilder::returning(Returning what) {
    returning_ = what;
    return *this;
}

PostgrestBuilder& PostgrestBuilder::header(const QByteArray& name, const QByteArray& value) {
    for (HttpHeader& h : headers_) {
        if (h.name.compare(name, Qt::CaseInsensitive) == 0) {
            h.value = value;
            return *this;
        }
    }
    headers_.append({name, value});
    return *this;
}

PostgrestBuilder& PostgrestBuilder::timeout(std::chrono::milliseconds timeout) {
    timeout_ = timeout;
    return *this;
}

HttpRequest PostgrestBuilder::request() const {
    const bool isWrite = !isRpc_ && method_ != "GET";
    QStringList prefer = prefer_;
    if (isWrite) {
        Returning returning = Returning::minimal;
        if (returning_) returning = *returning_;
        else if (std::any_of(params_.begin(), params_.end(), [](const auto& p) { return p.first == QLatin1StringView("select"); }))
            returning = Returning::representation;
        prefer.prepend(returning == Returning::representation ? QStringLiteral("return=representation")
                                                              : QStringLiteral("return=minimal"));
    }

    QByteArray query;
    for (const auto& [name, value] : params_) {
        if (!query.isEmpty()) query += '&';
        query += encodeQueryComponent(name) + '=' + encodeQueryComponent(value);
    }

    HttpRequest request;
    request.method = (head_ && method_ == "GET") ? QByteArray("HEAD") : method_;
    QByteArray path = "/rest/v1";
    for (const QString& segment : path_.split(u'/')) path += '/' + QUrl::toPercentEncoding(segment);
    request.url = client_->endpoint(QString::fromLatin1(path), query);
    client_->authorize(request);
    request.setHeader("Accept", single_ ? "application/vnd.pgrst.object+json" : "application/json");
    if (body_) {
        request.setHeader("Content-Type", "application/json");
        request.body = *body_;
    }
    if (!prefer.isEmpty()) request.setHeader("Prefer", prefer.join(u',').toUtf8());
    for (const HttpHeader& h : headers_) request.setHeader(h.name, h.value);
    request.timeout = timeout_;
    return request;
}

QCoro::Task<PostgrestResponse> PostgrestBuilder::execute(CancellationToken cancel) const {
    return run(*client_, request(), single_, std::move(cancel));
}

QCoro::Task<PostgrestResponse> PostgrestBuilder::run(const SupabaseClient& client, HttpRequest request, bool single,
                                                     CancellationToken cancel) {
    HttpRequest authorized = co_await client.authorized(std::move(request));
    cancel.throwIfCancelled();
    HttpResponse response = co_await client.transport().send(std::move(authorized), cancel);
    cancel.throwIfCancelled();
    if (!response.isSuccess()) {
        if (auto error = PostgrestError::fromBody(response.status, response.body)) throw *error;
        throw HttpError(response.status, response.body);
    }
    PostgrestResponse out{response.status, response.headers, std::move(response.body), std::nullopt};
    if (const QByteArray range = findHeader(out.headers, "Content-Range"); !range.isEmpty()) {
        out.count = countFromContentRange(range);
    }
    // A gateway that answers an object request with a list still yields exactly one object.
    if (single && out.body.trimmed().startsWith('[')) {
        const QJsonArray rows = QJsonDocument::fromJson(out.body).array();
        if (rows.size() != 1) {
            throw PostgrestError(QStringLiteral("PGRST116"),
                                 QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                                 QStringLiteral("The result contains %1 rows").arg(rows.size()), {}, 406);
        }
        out.body = QJsonDocument(rows.first().toObject()).toJson(QJsonDocument::Compact);
    }
    co_return out;
}

}  // namespace velmora
