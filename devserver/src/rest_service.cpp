#include "rest_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include "database.h"
#include "database_pool.h"
#include "jwt.h"
#include "rest_query.h"

namespace velmora::devserver {

namespace {

// A refusal with the REST error JSON.
struct RestError {
    int status;
    QString code;
    QString message;
    QString details;
    QString hint;
};

QString quoteIdent(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString qualified(const QString& name) { return QStringLiteral("public.") + quoteIdent(name); }

// Output keys come from the request: only plain names, so that they survive as JSON keys.
QString checkedKey(const QString& key) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!plain.match(key).hasMatch())
        throw RestParseError(QStringLiteral("\"%1\" is not a valid alias").arg(key));
    return quoteIdent(key);
}

// Casts a select item may ask for; the type text goes into SQL, so only known names pass.
QString checkedCast(const QString& cast) {
    static const QStringList allowed{
        QStringLiteral("text"),    QStringLiteral("int"),     QStringLiteral("integer"), QStringLiteral("bigint"),
        QStringLiteral("int4"),    QStringLiteral("int8"),    QStringLiteral("numeric"), QStringLiteral("float8"),
        QStringLiteral("float4"),  QStringLiteral("boolean"), QStringLiteral("bool"),    QStringLiteral("uuid"),
        QStringLiteral("json"),    QStringLiteral("jsonb"),   QStringLiteral("date"),    QStringLiteral("timestamptz"),
        QStringLiteral("timestamp"), QStringLiteral("time"),  QStringLiteral("double precision")};
    if (!allowed.contains(cast)) throw RestParseError(QStringLiteral("unsupported cast \"%1\"").arg(cast));
    return cast;
}

struct Params {
    QList<SqlParam> values;
    QString add(const QString& value) {
        values.append(SqlParam(value));
        return QStringLiteral("$%1").arg(values.size());
    }
    QString add(const QByteArray& value) {
        values.append(SqlParam(value));
        return QStringLiteral("$%1").arg(values.size());
    }
};

// One level of the select tree: the top relation or an embed.
struct Node {
    const RestRelation* rel = nullptr;
    QString fkTable;  // the table whose foreign keys this node follows
    QString from;     // SQL source, e.g. public."tasks"
    QString alias;    // t0, t1, …
    QString key;      // output key of an embed
    QString name;     // relation name as written
    QList<SelectItem> items;
    std::vector<std::unique_ptr<Node>> children;
    // Join to the parent: child column = parent column.
    QList<QPair<QString, QString>> join;
    bool toOne = false;
    bool inner = false;
    NodeOptions options;
};

struct Prefer {
    QString returnMode;  // minimal | representation | headers-only
    bool countExact = false;
    QString resolution;  // merge-duplicates | ignore-duplicates
    bool missingDefault = false;  // missing=default: a listed column a row leaves out takes its default
};

Prefer parsePrefer(const QByteArray& header) {
    Prefer p;
    for (const QByteArray& raw : header.split(',')) {
        const QByteArray token = raw.trimmed();
        const qsizetype eq = token.indexOf('=');
        if (eq < 0) continue;
        const QString name = QString::fromLatin1(token.left(eq)).trimmed();
        const QString value = QString::fromLatin1(token.mid(eq + 1)).trimmed();
        if (name == QStringLiteral("return"))
            p.returnMode = value;
        else if (name == QStringLiteral("count"))
            p.countExact = !value.isEmpty();
        else if (name == QStringLiteral("resolution"))
            p.resolution = value;
        else if (name == QStringLiteral("missing"))
            p.missingDefault = value == QStringLiteral("default");
    }
    return p;
}

class Builder {
public:
    Builder(const RestCatalog& catalog) : catalog_(catalog) {}

    Params params;

    std::unique_ptr<Node> makeRoot(const RestRelation* rel, const QString& fkTable, const QString& from,
                                   const QList<SelectItem>& items) {
        auto node = std::make_unique<Node>();
        node->rel = rel;
        node->fkTable = fkTable;
        node->from = from;
        node->alias = nextAlias();
        node->name = rel->name;
        node->items = items.isEmpty() ? QList<SelectItem>{SelectItem{SelectItem::Kind::Star}} : items;
        buildChildren(*node);
        return node;
    }

    void attachOptions(Node& root, const QMap<QString, NodeOptions>& options) {
        for (auto it = options.begin(); it != options.end(); ++it) {
            Node* node = &root;
            if (!it.key().isEmpty()) {
                for (const QString& step : it.key().split(QLatin1Char('.'))) {
                    Node* next = nullptr;
                    for (auto& child : node->children)
                        if (child->key == step) next = child.get();
                    if (!next)
                        for (auto& child : node->children)
                            if (child->name == step) next = child.get();
                    if (!next)
                        throw RestError{400, QStringLiteral("PGRST108"),
                                        QStringLiteral("'%1' is not an embedded resource in this request").arg(step),
                                        {}, QStringLiteral("Verify that '%1' is included in the 'select' query parameter.")
                                                .arg(step)};
                    node = next;
                }
            }
            const NodeOptions& o = it.value();
            node->options.conditions += o.conditions;
            node->options.order += o.order;
            if (o.limit) node->options.limit = o.limit;
            if (o.offset) node->options.offset = o.offset;
        }
    }

    QString column(const Node& node, const QString& name) const {
        if (!node.rel->column(name))
            throw RestError{400, QStringLiteral("42703"),
                            QStringLiteral("column %1.%2 does not exist").arg(node.name, name)};
        return node.alias + QLatin1Char('.') + quoteIdent(name);
    }

    QString selectList(const Node& node) {
        QStringList parts;
        QSet<QString> keys;
        QSet<QString> explicitKeys;
        for (const SelectItem& item : node.items)
            if (item.kind != SelectItem::Kind::Star) explicitKeys.insert(item.key());
        size_t child = 0;
        for (const SelectItem& item : node.items) {
            switch (item.kind) {
            case SelectItem::Kind::Star:
                for (const RestColumn& c : node.rel->columns) {
                    if (explicitKeys.contains(c.name) || keys.contains(c.name)) continue;
                    keys.insert(c.name);
                    parts.append(node.alias + QLatin1Char('.') + quoteIdent(c.name));
                }
                break;
            case SelectItem::Kind::Column: {
                QString expr = column(node, item.name);
                if (!item.cast.isEmpty()) expr = QStringLiteral("(%1)::%2").arg(expr, checkedCast(item.cast));
                if (keys.contains(item.key())) continue;
                keys.insert(item.key());
                parts.append(expr + QStringLiteral(" AS ") + checkedKey(item.key()));
                break;
            }
            case SelectItem::Kind::Embed: {
                const Node& c = *node.children.at(child++);
                if (keys.contains(c.key)) continue;
                keys.insert(c.key);
                parts.append(embed(node, c) + QStringLiteral(" AS ") + checkedKey(c.key));
                break;
            }
            }
        }
        if (parts.isEmpty()) return QStringLiteral("NULL AS \"_\"");
        return parts.join(QStringLiteral(", "));
    }

    // The node's own filters and its inner embeds, without the join to its parent.
    QString where(const Node& node) {
        QStringList parts;
        for (const Condition& c : node.options.conditions) parts.append(condition(node, c));
        for (const auto& child : node.children)
            if (child->inner) parts.append(QStringLiteral("EXISTS (%1)").arg(existsBody(node, *child)));
        return parts.isEmpty() ? QStringLiteral("TRUE") : parts.join(QStringLiteral(" AND "));
    }

    QString orderAndRange(const Node& node, std::optional<qint64> limit, std::optional<qint64> offset) {
        QString sql;
        QStringList order;
        for (const OrderTerm& t : node.options.order) {
            QString term = column(node, t.column) + (t.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
            if (t.nullsFirst) term += *t.nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
            order.append(term);
        }
        if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        if (limit) sql += QStringLiteral(" LIMIT ") + QString::number(*limit);
        if (offset && *offset > 0) sql += QStringLiteral(" OFFSET ") + QString::number(*offset);
        return sql;
    }

    QString nextAlias() { return QStringLiteral("t%1").arg(aliasCounter_++); }

private:
    void buildChildren(Node& node) {
        for (const SelectItem& item : node.items) {
            if (item.kind != SelectItem::Kind::Embed) continue;
            node.children.push_back(resolveEmbed(node, item));
        }
    }

    std::unique_ptr<Node> resolveEmbed(const Node& parent, const SelectItem& item) {
        const RestRelation* target = catalog_.relation(item.name);
        const QString parentTable = parent.fkTable;
        auto noRelation = [&] {
            return RestError{400, QStringLiteral("PGRST200"),
                             QStringLiteral("Could not find a relationship between '%1' and '%2' in the schema cache")
                                 .arg(parent.name, item.name),
                             {}, {}};
        };
        if (!target) throw noRelation();
        const QString targetTable = target->isView ? catalog_.baseTableOf(target->name) : target->name;

        struct Candidate {
            const RestForeignKey* fk;
            bool toOne;
        };
        QList<Candidate> candidates;
        for (const RestForeignKey& fk : catalog_.foreignKeys()) {
            if (fk.table == parentTable && fk.refTable == targetTable) candidates.append({&fk, true});
            if (fk.table == targetTable && fk.refTable == parentTable) candidates.append({&fk, false});
        }
        if (!item.hint.isEmpty()) {
            QList<Candidate> hinted;
            for (const Candidate& c : candidates) {
                const bool byName = c.fk->name == item.hint;
                const bool byColumn = c.fk->columns.size() == 1 && c.fk->columns.first() == item.hint;
                if (byName || byColumn) hinted.append(c);
            }
            candidates = hinted;
        }
        // A self-reference named by its column reads as the row it points to.
        if (candidates.size() == 2 && candidates[0].fk == candidates[1].fk) candidates.removeAt(1);
        if (candidates.isEmpty()) throw noRelation();
        if (candidates.size() > 1)
            throw RestError{300, QStringLiteral("PGRST201"),
                            QStringLiteral("Could not embed because more than one relationship was found for '%1' and "
                                           "'%2'")
                                .arg(parent.name, item.name),
                            {}, QStringLiteral("Try changing '%1' to one of the relationships, naming it with '!'")
                                    .arg(item.name)};
        const Candidate c = candidates.first();

        auto node = std::make_unique<Node>();
        node->rel = target;
        node->fkTable = targetTable;
        node->from = qualified(target->name);
        node->alias = nextAlias();
        node->key = item.key();
        node->name = target->name;
        node->items = item.children;
        node->inner = item.inner;
        if (c.toOne) {
            node->toOne = true;
            for (qsizetype i = 0; i < c.fk->columns.size(); ++i)
                node->join.append({c.fk->refColumns[i], c.fk->columns[i]});
        } else {
            // A unique referencing key makes it one-to-one.
            node->toOne = target->uniqueKeys.contains(c.fk->columns);
            for (qsizetype i = 0; i < c.fk->columns.size(); ++i)
                node->join.append({c.fk->columns[i], c.fk->refColumns[i]});
        }
        for (const auto& [childCol, parentCol] : node->join) {
            column(*node, childCol);
            column(parent, parentCol);
        }
        buildChildren(*node);
        return node;
    }

    QString joinCondition(const Node& parent, const Node& child) {
        QStringList parts;
        for (const auto& [childCol, parentCol] : child.join)
            parts.append(column(child, childCol) + QStringLiteral(" = ") + column(parent, parentCol));
        return parts.join(QStringLiteral(" AND "));
    }

    QString existsBody(const Node& parent, const Node& child) {
        return QStringLiteral("SELECT 1 FROM %1 %2 WHERE %3 AND %4")
            .arg(child.from, child.alias, joinCondition(parent, child), where(child));
    }

    QString embed(const Node& parent, const Node& child) {
        const QString rows = QStringLiteral("SELECT %1 FROM %2 %3 WHERE %4 AND %5")
                                 .arg(selectList(child), child.from, child.alias, joinCondition(parent, child),
                                      where(child));
        const QString e = QStringLiteral("_e") + child.alias;
        if (child.toOne)
            return QStringLiteral("(SELECT row_to_json(%1) FROM (%2 LIMIT 1) %1)").arg(e, rows);
        return QStringLiteral("(SELECT coalesce(json_agg(%1), '[]'::json) FROM (%2%3) %1)")
            .arg(e, rows, orderAndRange(child, child.options.limit, child.options.offset));
    }

    QString condition(const Node& node, const Condition& c) {
        QString sql;
        if (c.type == Condition::Type::Leaf) {
            sql = filter(node, c.leaf);
        } else {
            QStringList parts;
            for (const Condition& child : c.children) parts.append(condition(node, child));
            if (parts.isEmpty())
                sql = c.type == Condition::Type::And ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            else
                sql = QLatin1Char('(') +
                      parts.join(c.type == Condition::Type::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
                      QLatin1Char(')');
        }
        return c.negate ? QStringLiteral("NOT ") + sql : sql;
    }

    QString filter(const Node& node, const Filter& f) {
        QString sql;
        if (!node.rel->column(f.column)) {
            // "embed=is.null" / "embed=not.is.null" test whether an embedded row exists.
            for (const auto& child : node.children) {
                if (child->key != f.column) continue;
                if (f.op != QStringLiteral("is") || f.value != QStringLiteral("null"))
                    throw RestParseError(QStringLiteral("an embedded resource can only be filtered with is.null"));
                sql = QStringLiteral("NOT EXISTS (%1)").arg(existsBody(node, *child));
                return f.negate ? QStringLiteral("NOT (") + sql + QLatin1Char(')') : sql;
            }
        }
        const QString col = column(node, f.column);
        const QString& op = f.op;
        auto likePattern = [](QString v) { return v.replace(QLatin1Char('*'), QLatin1Char('%')); };
        if (op == QStringLiteral("eq")) sql = col + QStringLiteral(" = ") + params.add(f.value);
        else if (op == QStringLiteral("neq")) sql = col + QStringLiteral(" <> ") + params.add(f.value);
        else if (op == QStringLiteral("gt")) sql = col + QStringLiteral(" > ") + params.add(f.value);
        else if (op == QStringLiteral("gte")) sql = col + QStringLiteral(" >= ") + params.add(f.value);
        else if (op == QStringLiteral("lt")) sql = col + QStringLiteral(" < ") + params.add(f.value);
        else if (op == QStringLiteral("lte")) sql = col + QStringLiteral(" <= ") + params.add(f.value);
        else if (op == QStringLiteral("like")) sql = col + QStringLiteral("::text LIKE ") + params.add(likePattern(f.value));
        else if (op == QStringLiteral("ilike")) sql = col + QStringLiteral("::text ILIKE ") + params.add(likePattern(f.value));
        else if (op == QStringLiteral("match")) sql = col + QStringLiteral("::text ~ ") + params.add(f.value);
        else if (op == QStringLiteral("imatch")) sql = col + QStringLiteral("::text ~* ") + params.add(f.value);
        else if (op == QStringLiteral("isdistinct")) sql = col + QStringLiteral(" IS DISTINCT FROM ") + params.add(f.value);
        else if (op == QStringLiteral("in")) sql = col + QStringLiteral(" = ANY(") + params.add(arrayLiteralFromList(f.value)) + QLatin1Char(')');
        else if (op == QStringLiteral("cs")) sql = col + QStringLiteral(" @> ") + params.add(f.value);
        else if (op == QStringLiteral("cd")) sql = col + QStringLiteral(" <@ ") + params.add(f.value);
        else if (op == QStringLiteral("ov")) sql = col + QStringLiteral(" && ") + params.add(f.value);
        else if (op == QStringLiteral("sl")) sql = col + QStringLiteral(" << ") + params.add(f.value);
        else if (op == QStringLiteral("sr")) sql = col + QStringLiteral(" >> ") + params.add(f.value);
        else if (op == QStringLiteral("nxl")) sql = col + QStringLiteral(" &< ") + params.add(f.value);
        else if (op == QStringLiteral("nxr")) sql = col + QStringLiteral(" &> ") + params.add(f.value);
        else if (op == QStringLiteral("adj")) sql = col + QStringLiteral(" -|- ") + params.add(f.value);
        else if (op == QStringLiteral("is")) {
            static const QHash<QString, QString> values{{QStringLiteral("null"), QStringLiteral("NULL")},
                                                        {QStringLiteral("not_null"), QStringLiteral("NOT NULL")},
                                                        {QStringLiteral("true"), QStringLiteral("TRUE")},
                                                        {QStringLiteral("false"), QStringLiteral("FALSE")},
                                                        {QStringLiteral("unknown"), QStringLiteral("UNKNOWN")}};
            const QString v = values.value(f.value.toLower());
            if (v.isEmpty()) throw RestParseError(QStringLiteral("\"is\" takes null, not_null, true, false or unknown"));
            sql = col + QStringLiteral(" IS ") + v;
        } else if (op.endsWith(QStringLiteral("fts"))) {
            static const QHash<QString, QString> fns{{QStringLiteral("fts"), QStringLiteral("to_tsquery")},
                                                     {QStringLiteral("plfts"), QStringLiteral("plainto_tsquery")},
                                                     {QStringLiteral("phfts"), QStringLiteral("phraseto_tsquery")},
                                                     {QStringLiteral("wfts"), QStringLiteral("websearch_to_tsquery")}};
            const QString fn = fns.value(op);
            const QString config = f.modifier.isEmpty() ? QString() : params.add(f.modifier) + QStringLiteral("::regconfig, ");
            sql = QStringLiteral("to_tsvector(%1::text) @@ %2(%3%4)").arg(col, fn, config, params.add(f.value));
            if (!f.modifier.isEmpty())
                sql = QStringLiteral("to_tsvector(%1::regconfig, %2::text) @@ %3(%4%5)")
                          .arg(params.add(f.modifier), col, fn, config, params.add(f.value));
        } else {
            throw RestParseError(QStringLiteral("unknown operator \"%1\"").arg(op));
        }
        return f.negate ? QStringLiteral("NOT (") + sql + QLatin1Char(')') : sql;
    }

    const RestCatalog& catalog_;
    int aliasCounter_ = 0;
};

int statusForSqlState(const QString& state, bool anonymous) {
    if (state == QStringLiteral("42501")) return anonymous ? 401 : 403;
    if (state == QStringLiteral("23503") || state == QStringLiteral("23505") || state == QStringLiteral("23P01"))
        return 409;
    if (state == QStringLiteral("42883") || state == QStringLiteral("42P01")) return 404;
    if (state == QStringLiteral("25006")) return 405;
    if (state == QStringLiteral("40001")) return 409;
    if (state == QStringLiteral("57014")) return 504;
    if (state.startsWith(QStringLiteral("53")) || state.startsWith(QStringLiteral("08"))) return 503;
    if (state == QStringLiteral("P0001")) return 400;
    if (state.startsWith(QStringLiteral("22")) || state.startsWith(QStringLiteral("23")) ||
        state.startsWith(QStringLiteral("42")) || state.startsWith(QStringLiteral("P0")))
        return 400;
    if (state.startsWith(QStringLiteral("PT"))) {
        bool ok = false;
        const int status = state.mid(2).toInt(&ok);
        if (ok && status >= 400 && status < 600) return status;
    }
    return 500;
}

// Joins JSON array texts without re-encoding their elements.
QByteArray concatArrays(const QList<QByteArray>& arrays) {
    QByteArray out = "[";
    bool first = true;
    for (const QByteArray& a : arrays) {
        const QByteArray inner = a.trimmed().mid(1, a.trimmed().size() - 2).trimmed();
        if (inner.isEmpty()) continue;
        if (!first) out += ',';
        out += inner;
        first = false;
    }
    out += ']';
    return out;
}

HttpResponse fromError(const RestError& e) { return HttpResponse::error(e.status, e.code, e.message, e.details, e.hint); }

HttpResponse singularError(qint64 rows) {
    return HttpResponse::error(406, QStringLiteral("PGRST116"),
                               QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                               QStringLiteral("The result contains %1 rows").arg(rows));
}

// Thrown inside a transaction to roll it back and answer with this response.
struct Abort {
    HttpResponse response;
};

class RequestHandler {
public:
    RequestHandler(const RestCatalog& catalog, Database& db, const HttpRequest& request)
        : catalog_(catalog), db_(db), request_(request), prefer_(parsePrefer(request.header("prefer"))) {
        singular_ = request.header("accept").contains("application/vnd.pgrst.object+json");
    }

    HttpResponse table(const QString& name) {
        const RestRelation* rel = catalog_.relation(name);
        if (!rel)
            throw RestError{404, QStringLiteral("PGRST205"),
                            QStringLiteral("Could not find the table 'public.%1' in the schema cache").arg(name)};
        const QByteArray& m = request_.method;
        if (m == "GET" || m == "HEAD") return read(*rel);
        if (m == "POST") return insert(*rel);
        if (m == "PATCH") return update(*rel);
        if (m == "DELETE") return remove(*rel);
        throw RestError{405, QStringLiteral("PGRST117"), QStringLiteral("Unsupported HTTP method: %1")
                                                             .arg(QString::fromLatin1(m))};
    }

    HttpResponse rpc(const QString& name);

private:
    struct Rows {
        QByteArray array;   // JSON array text
        QByteArray first;   // first element (for single-object answers)
        qint64 count = 0;
    };

    // The JSON of the rows the node selects from `source`, optionally limited.
    Rows fetch(Builder& b, Node& root, const QString& whereSql, std::optional<qint64> limit,
               std::optional<qint64> offset, bool firstOnly, const QString& prefix = {}) {
        const QString rows = QStringLiteral("SELECT %1 FROM %2 %3 WHERE %4%5")
                                 .arg(b.selectList(root), root.from, root.alias, whereSql,
                                      b.orderAndRange(root, limit, offset));
        // The array, or (for a single-object answer) its first element only.
        const QString shape = firstOnly ? QStringLiteral("(json_agg(_q) -> 0)::text")
                                        : QStringLiteral("coalesce(json_agg(_q), '[]'::json)::text");
        const QString sql = prefix + QStringLiteral("SELECT %1, count(*) FROM (%2) _q").arg(shape, rows);
        const SqlResult r = db_.exec(sql, b.params.values);
        Rows out;
        if (firstOnly)
            out.first = r.value(0, 0).value_or("null");
        else
            out.array = r.value(0, 0).value_or("[]");
        out.count = r.text(0, 1).toLongLong();
        return out;
    }

    std::pair<std::optional<qint64>, std::optional<qint64>> rangeFor(const Node& root) const {
        std::optional<qint64> limit = root.options.limit;
        std::optional<qint64> offset = root.options.offset;
        const QByteArray range = request_.header("range");
        if (!range.isEmpty()) {
            static const QRegularExpression form(QStringLiteral("^(?:items=)?(\\d+)-(\\d*)$"));
            const auto m = form.match(QString::fromLatin1(range).trimmed());
            if (!m.hasMatch())
                throw RestError{416, QStringLiteral("PGRST103"), QStringLiteral("Requested range not satisfiable")};
            const qint64 from = m.captured(1).toLongLong();
            offset = from + offset.value_or(0);
            if (!m.captured(2).isEmpty()) {
                const qint64 to = m.captured(2).toLongLong();
                if (to < from)
                    throw RestError{416, QStringLiteral("PGRST103"), QStringLiteral("Requested range not satisfiable")};
                limit = limit ? std::min(*limit, to - from + 1) : to - from + 1;
            }
        }
        return {limit, offset};
    }

    HttpResponse read(const RestRelation& rel) {
        const ParsedQuery q = parseQuery(request_.rawQuery);
        Builder b(catalog_);
        auto root = b.makeRoot(&rel, rel.isView ? catalog_.baseTableOf(rel.name) : rel.name, qualified(rel.name),
                               q.select);
        b.attachOptions(*root, q.options);
        const QString whereSql = b.where(*root);
        const auto [limit, offset] = rangeFor(*root);

        std::optional<qint64> total;
        if (prefer_.countExact) {
            Params countParams = b.params;
            const SqlResult r = db_.exec(
                QStringLiteral("SELECT count(*) FROM %1 %2 WHERE %3").arg(root->from, root->alias, whereSql),
                countParams.values);
            total = r.text(0, 0).toLongLong();
        }
        const Rows rows = fetch(b, *root, whereSql, limit, offset, singular_);
        if (singular_ && rows.count != 1) throw Abort{singularError(rows.count)};

        HttpResponse response = HttpResponse::rawJson(200, singular_ ? rows.first : rows.array);
        const qint64 first = offset.value_or(0);
        const QString totalText = total ? QString::number(*total) : QStringLiteral("*");
        const QString rangeText = rows.count > 0 ? QStringLiteral("%1-%2").arg(first).arg(first + rows.count - 1)
                                                 : QStringLiteral("*");
        response.withHeader("Content-Range", (rangeText + QLatin1Char('/') + totalText).toLatin1());
        if (singular_) response.headers[0].second = "application/vnd.pgrst.object+json; charset=utf-8";
        return response;
    }

    QList<QJsonObject> bodyRows(bool allowArray) {
        QJsonParseError error;
        const QByteArray body = request_.body.trimmed();
        const QJsonDocument doc = QJsonDocument::fromJson(body.isEmpty() ? QByteArray("{}") : body, &error);
        if (error.error != QJsonParseError::NoError || (!doc.isObject() && !doc.isArray()))
            throw RestError{400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json")};
        QList<QJsonObject> rows;
        if (doc.isObject()) {
            rows.append(doc.object());
        } else {
            if (!allowArray) throw RestError{400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json")};
            for (const QJsonValue& v : doc.array()) {
                if (!v.isObject())
                    throw RestError{400, QStringLiteral("PGRST102"),
                                    QStringLiteral("All object keys must match")};
                rows.append(v.toObject());
            }
        }
        return rows;
    }

    QStringList checkedColumns(const RestRelation& rel, const QStringList& keys) {
        for (const QString& k : keys)
            if (!rel.column(k))
                throw RestError{400, QStringLiteral("PGRST204"),
                                QStringLiteral("Could not find the '%1' column of '%2' in the schema cache")
                                    .arg(k, rel.name)};
        return keys;
    }

    bool wantsRows() const { return prefer_.returnMode == QStringLiteral("representation"); }

    // Runs a data-changing statement (with RETURNING * when rows are wanted) and answers.
    HttpResponse finishWrite(const RestRelation& rel, const QList<std::pair<QString, Params>>& statements,
                             int statusWithRows, int statusWithout) {
        const ParsedQuery q = parseQuery(request_.rawQuery);
        QList<QByteArray> arrays;
        QByteArray first = "null";
        qint64 total = 0;
        for (const auto& [statement, params] : statements) {
            if (!wantsRows() && !singular_) {
                total += db_.exec(statement, params.values).affectedRows;
                continue;
            }
            Builder b(catalog_);
            b.params = params;
            auto root = b.makeRoot(&rel, rel.isView ? catalog_.baseTableOf(rel.name) : rel.name, QStringLiteral("_m"),
                                   q.select);
            QMap<QString, NodeOptions> embedded = q.options;
            // The top level's filters chose the rows already; only its order still applies.
            NodeOptions top = embedded.take(QString());
            top.conditions.clear();
            top.limit.reset();
            top.offset.reset();
            embedded.insert(QString(), top);
            b.attachOptions(*root, embedded);
            const Rows rows = fetch(b, *root, QStringLiteral("TRUE"), std::nullopt, std::nullopt, singular_,
                                    QStringLiteral("WITH _m AS (%1 RETURNING %2) ")
                                        .arg(statement, statement.startsWith(QStringLiteral("UPDATE"))
                                                            ? QStringLiteral("t0.*")
                                                            : QStringLiteral("*")));
            arrays.append(rows.array);
            if (total == 0) first = rows.first;
            total += rows.count;
        }
        if (singular_ && total != 1) throw Abort{singularError(total)};
        if (!wantsRows()) {
            HttpResponse r;
            r.status = statusWithout;
            r.headers.append(qMakePair(QByteArray("Content-Range"), QStringLiteral("*/%1").arg(total).toLatin1()));
            return r;
        }
        HttpResponse r = HttpResponse::rawJson(statusWithRows, singular_ ? first : concatArrays(arrays));
        if (singular_) r.headers[0].second = "application/vnd.pgrst.object+json; charset=utf-8";
        return r;
    }

    // Inserts as the hosted gateway does. Without `columns` every object of an array must have
    // the same keys (PGRST102 otherwise), and a column no key names takes its default. With
    // `columns` only those columns are written and keys beyond them are ignored; a listed column
    // a row leaves out is NULL, or its default under `Prefer: missing=default`.
    HttpResponse insert(const RestRelation& rel) {
        const ParsedQuery q = parseQuery(request_.rawQuery);
        const QList<QJsonObject> rows = bodyRows(true);
        QStringList only;
        if (!q.columns.isEmpty()) {
            // Client libraries send the names double-quoted: "a","b".
            for (QString c : q.columns.split(QLatin1Char(','))) {
                c = c.trimmed();
                if (c.size() >= 2 && c.startsWith(QLatin1Char('"')) && c.endsWith(QLatin1Char('"'))) c = c.mid(1, c.size() - 2);
                if (!only.contains(c)) only.append(c);
            }
            checkedColumns(rel, only);
        } else {
            for (const QJsonObject& row : rows)
                if (row.keys() != rows.first().keys())
                    throw RestError{400, QStringLiteral("PGRST102"), QStringLiteral("All object keys must match")};
        }
        QString conflictClause;
        if (prefer_.resolution == QStringLiteral("merge-duplicates") ||
            prefer_.resolution == QStringLiteral("ignore-duplicates")) {
            QStringList target;
            if (!q.onConflict.isEmpty()) {
                for (const QString& c : q.onConflict.split(QLatin1Char(','))) target.append(c.trimmed());
                checkedColumns(rel, target);
            } else {
                target = rel.primaryKey;
            }
            if (target.isEmpty())
                throw RestError{400, QStringLiteral("PGRST103"), QStringLiteral("an upsert needs on_conflict columns")};
            QStringList quoted;
            for (const QString& c : target) quoted.append(quoteIdent(c));
            conflictClause = QStringLiteral(" ON CONFLICT (%1) ").arg(quoted.join(QStringLiteral(", ")));
            if (prefer_.resolution == QStringLiteral("ignore-duplicates")) conflictClause += QStringLiteral("DO NOTHING");
            // The update list is filled per statement from its columns.
            else conflictClause += QStringLiteral("DO UPDATE SET %1");
            conflictTarget_ = target;
        }

        // One statement writes `keys` from the rows of `group`; `defaulted` are the listed
        // columns these rows leave out, which an upsert resets to their defaults.
        QList<std::pair<QString, Params>> statements;
        const auto addStatement = [&](const QStringList& keys, const QJsonArray& group, const QStringList& defaulted) {
            QStringList statementsSql;
            Params params;
            if (keys.isEmpty()) {
                statementsSql = QStringList(group.size(), QStringLiteral("INSERT INTO %1 AS t DEFAULT VALUES").arg(qualified(rel.name)));
            } else {
                QStringList cols;
                for (const QString& k : keys) cols.append(quoteIdent(k));
                const QString p = params.add(QJsonDocument(group).toJson(QJsonDocument::Compact));
                statementsSql.append(QStringLiteral("INSERT INTO %1 AS t (%2) SELECT %2 FROM json_populate_recordset(NULL::%1, "
                                                    "%3::json)")
                                         .arg(qualified(rel.name), cols.join(QStringLiteral(", ")), p));
            }
            QString clause = conflictClause;
            if (clause.contains(QStringLiteral("%1"))) {
                QStringList sets;
                for (const QString& k : keys)
                    if (!conflictTarget_.contains(k)) sets.append(QStringLiteral("%1 = EXCLUDED.%1").arg(quoteIdent(k)));
                for (const QString& k : defaulted)
                    if (!conflictTarget_.contains(k)) sets.append(QStringLiteral("%1 = DEFAULT").arg(quoteIdent(k)));
                if (sets.isEmpty())
                    sets.append(QStringLiteral("%1 = EXCLUDED.%1").arg(quoteIdent(conflictTarget_.first())));
                clause = clause.arg(sets.join(QStringLiteral(", ")));
            }
            for (const QString& sql : statementsSql) statements.append({sql + clause, params});
        };

        if (rows.isEmpty()) return finishWrite(rel, statements, 201, 201);
        QJsonArray all;
        for (const QJsonObject& row : rows) all.append(row);
        if (only.isEmpty()) {
            addStatement(checkedColumns(rel, rows.first().keys()), all, {});
        } else if (!prefer_.missingDefault) {
            addStatement(only, all, {});
        } else {
            // Rows that leave out the same listed columns go in one statement without them.
            const auto presentIn = [&](const QJsonObject& row) {
                QStringList present;
                for (const QString& c : only)
                    if (row.contains(c)) present.append(c);
                return present;
            };
            qsizetype i = 0;
            while (i < rows.size()) {
                const QStringList keys = presentIn(rows[i]);
                QJsonArray group;
                qsizetype j = i;
                for (; j < rows.size() && presentIn(rows[j]) == keys; ++j) group.append(rows[j]);
                QStringList defaulted;
                for (const QString& c : only)
                    if (!keys.contains(c)) defaulted.append(c);
                addStatement(keys, group, defaulted);
                i = j;
            }
        }
        return finishWrite(rel, statements, 201, 201);
    }

    HttpResponse update(const RestRelation& rel) {
        const ParsedQuery q = parseQuery(request_.rawQuery);
        const QJsonObject row = bodyRows(false).first();
        const QStringList keys = checkedColumns(rel, row.keys());
        Builder b(catalog_);
        auto root = b.makeRoot(&rel, rel.isView ? catalog_.baseTableOf(rel.name) : rel.name, qualified(rel.name), {});
        QMap<QString, NodeOptions> top;
        top.insert(QString(), q.options.value(QString()));
        b.attachOptions(*root, top);
        if (keys.isEmpty()) {
            // Nothing to change: answer as if no row matched.
            return finishWrite(rel, {}, 200, 204);
        }
        QStringList sets;
        for (const QString& k : keys) sets.append(QStringLiteral("%1 = _in.%1").arg(quoteIdent(k)));
        const QString p = b.params.add(QJsonDocument(row).toJson(QJsonDocument::Compact));
        const QString whereSql = b.where(*root);
        const QString statement =
            QStringLiteral("UPDATE %1 AS %2 SET %3 FROM json_populate_record(NULL::%1, %4::json) AS _in WHERE %5")
                .arg(qualified(rel.name), root->alias, sets.join(QStringLiteral(", ")), p, whereSql);
        return finishWrite(rel, {{statement, b.params}}, 200, 204);
    }

    HttpResponse remove(const RestRelation& rel) {
        const ParsedQuery q = parseQuery(request_.rawQuery);
        Builder b(catalog_);
        auto root = b.makeRoot(&rel, rel.isView ? catalog_.baseTableOf(rel.name) : rel.name, qualified(rel.name), {});
        QMap<QString, NodeOptions> top;
        top.insert(QString(), q.options.value(QString()));
        b.attachOptions(*root, top);
        const QString statement =
            QStringLiteral("DELETE FROM %1 AS %2 WHERE %3").arg(qualified(rel.name), root->alias, b.where(*root));
        return finishWrite(rel, {{statement, b.params}}, 200, 204);
    }

    const RestCatalog& catalog_;
    Database& db_;
    const HttpRequest& request_;
    Prefer prefer_;
    bool singular_ = false;
    QStringList conflictTarget_;
};

HttpResponse RequestHandler::rpc(const QString& name) {
    const QList<const RestFunction*> overloads = catalog_.functions(name);
    if (request_.method != "GET" && request_.method != "POST" && request_.method != "HEAD")
        throw RestError{405, QStringLiteral("PGRST101"), QStringLiteral("Only GET and POST are allowed for functions")};

    // Arguments: the JSON body's members (POST) or the query's keys that name arguments (GET).
    QStringList allArgNames;
    for (const RestFunction* f : overloads) allArgNames += f->argNames;
    const bool viaGet = request_.method != "POST";
    const ParsedQuery q = parseQuery(request_.rawQuery, viaGet ? allArgNames : QStringList{});
    QJsonObject args;
    if (viaGet) {
        for (const auto& [k, v] : q.rpcArgs) args.insert(k, v);
    } else {
        QJsonParseError error;
        const QByteArray body = request_.body.trimmed();
        const QJsonDocument doc = QJsonDocument::fromJson(body.isEmpty() ? QByteArray("{}") : body, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            throw RestError{400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json")};
        args = doc.object();
    }

    const RestFunction* chosen = nullptr;
    for (const RestFunction* f : overloads) {
        bool fits = true;
        for (const QString& k : args.keys())
            if (!f->argNames.contains(k)) fits = false;
        for (int i = 0; i < f->requiredArgs; ++i)
            if (!args.contains(f->argNames[i])) fits = false;
        if (fits && (!chosen || f->argNames.size() < chosen->argNames.size())) chosen = f;
    }
    if (!chosen) {
        QStringList keys = args.keys();
        throw RestError{404, QStringLiteral("PGRST202"),
                        QStringLiteral("Could not find the function public.%1(%2) in the schema cache")
                            .arg(name, keys.join(QStringLiteral(", "))),
                        QStringLiteral("Searched for the function public.%1 with parameters %2 or with a single "
                                       "unnamed json/jsonb parameter, but no matches were found in the schema cache.")
                            .arg(name, keys.join(QStringLiteral(", ")))};
    }

    Builder b(catalog_);
    QString argsFrom;
    QStringList callArgs;
    if (!args.isEmpty()) {
        QStringList defs;
        for (int i = 0; i < chosen->argNames.size(); ++i) {
            const QString& argName = chosen->argNames[i];
            if (!args.contains(argName)) continue;
            defs.append(quoteIdent(argName) + QLatin1Char(' ') + chosen->argTypes[i]);
            callArgs.append(QStringLiteral("%1 := _a.%1").arg(quoteIdent(argName)));
        }
        const QString p = b.params.add(QJsonDocument(args).toJson(QJsonDocument::Compact));
        argsFrom = QStringLiteral("json_to_record(%1::json) AS _a(%2)").arg(p, defs.join(QStringLiteral(", ")));
    }
    const QString call = QStringLiteral("%1(%2)").arg(qualified(chosen->name), callArgs.join(QStringLiteral(", ")));
    const QString fromArgs = argsFrom.isEmpty() ? QString() : QStringLiteral(" FROM ") + argsFrom;

    if (chosen->returns == RestFunction::Returns::Void) {
        db_.exec(QStringLiteral("SELECT %1%2").arg(call, fromArgs), b.params.values);
        HttpResponse r;
        r.status = 204;
        return r;
    }
    if (chosen->returns == RestFunction::Returns::Scalar) {
        if (chosen->returnsSet) {
            const QString source = argsFrom.isEmpty() ? QString() : argsFrom + QStringLiteral(" CROSS JOIN LATERAL ");
            const SqlResult r = db_.exec(
                QStringLiteral("SELECT coalesce(json_agg(_r.v), '[]'::json)::text FROM %1%2 AS _r(v)").arg(source, call),
                b.params.values);
            return HttpResponse::rawJson(200, r.value(0, 0).value_or("[]"));
        }
        const SqlResult r = db_.exec(QStringLiteral("SELECT to_json(%1)::text%2").arg(call, fromArgs), b.params.values);
        return HttpResponse::rawJson(200, r.rowCount() ? r.value(0, 0).value_or("null") : QByteArray("null"));
    }

    // Rows: filters, order, select and embeds apply as they do on a table.
    RestRelation result;
    result.name = chosen->name;
    result.columns = chosen->outColumns;
    const QString from = argsFrom.isEmpty() ? call : QStringLiteral("%1 CROSS JOIN LATERAL %2").arg(argsFrom, call);
    auto root = b.makeRoot(&result, chosen->returnTable, QString(), q.select);
    // The alias goes after the call, so the source is written without one and aliased here.
    root->from = from;
    b.attachOptions(*root, q.options);
    const QString whereSql = b.where(*root);
    const auto [limit, offset] = rangeFor(*root);
    const bool single = singular_ || !chosen->returnsSet;
    const Rows rows = fetch(b, *root, whereSql, limit, offset, single);
    if (singular_ && rows.count != 1) throw Abort{singularError(rows.count)};
    HttpResponse response = HttpResponse::rawJson(200, single ? rows.first : rows.array);
    return response;
}

}  // namespace

RestService::RestService(ServerContext& context) : context_(context) {}
RestService::~RestService() = default;

std::shared_ptr<const RestCatalog> RestService::catalog() {
    std::lock_guard lock(catalogMutex_);
    const quint64 generation = context_.database.schemaGeneration();
    if (!catalog_ || catalogGeneration_ != generation) {
        auto loaded = std::make_shared<RestCatalog>();
        loaded->load(DatabasePool::current());
        catalog_ = std::move(loaded);
        catalogGeneration_ = generation;
    }
    return catalog_;
}

HttpResponse RestService::handle(const HttpRequest& request) {
    QString path = request.path.mid(pathPrefix().size());
    while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);

    for (const QByteArray& header : {QByteArray("accept-profile"), QByteArray("content-profile")}) {
        const QByteArray profile = request.header(header);
        if (!profile.isEmpty() && profile != "public")
            return HttpResponse::error(406, QStringLiteral("PGRST106"),
                                       QStringLiteral("The schema must be one of the following: public"));
    }

    auto role = requestRole(context_.jwt, request);
    if (auto* error = std::get_if<QString>(&role)) {
        const bool expired = error->contains(QStringLiteral("expired"));
        return HttpResponse::error(401, expired ? QStringLiteral("PGRST303") : QStringLiteral("PGRST301"), *error);
    }
    // A project key sent beside a user token must be genuine too.
    if (!request.header("authorization").isEmpty() && !request.header("apikey").isEmpty()) {
        HttpRequest keyOnly;
        keyOnly.headers.insert("apikey", request.header("apikey"));
        auto key = requestRole(context_.jwt, keyOnly);
        if (auto* error = std::get_if<QString>(&key))
            return HttpResponse::error(401, QStringLiteral("PGRST301"), *error);
    }
    const RequestRole& requestRoleValue = std::get<RequestRole>(role);

    if (path.isEmpty()) return HttpResponse::json(200, QJsonObject{{QStringLiteral("swagger"), QStringLiteral("2.0")}});

    try {
        const std::shared_ptr<const RestCatalog> cat = catalog();
        return context_.database.transactionAs(requestRoleValue, [&](Database& db) -> HttpResponse {
            RequestHandler handler(*cat, db, request);
            if (path.startsWith(QStringLiteral("rpc/"))) return handler.rpc(path.mid(4));
            if (path.contains(QLatin1Char('/')))
                throw RestError{404, QStringLiteral("PGRST125"), QStringLiteral("Invalid path specified in request URL")};
            return handler.table(path);
        });
    } catch (const Abort& abort) {
        return abort.response;
    } catch (const RestError& e) {
        return fromError(e);
    } catch (const RestParseError& e) {
        return HttpResponse::error(400, QStringLiteral("PGRST100"), e.message);
    } catch (const SqlError& e) {
        return HttpResponse::error(statusForSqlState(e.sqlState, requestRoleValue.role == QStringLiteral("anon")),
                                   e.sqlState, e.message, e.detail, e.hint);
    }
}

}  // namespace velmora::devserver
