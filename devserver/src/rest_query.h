#pragma once
// The REST query grammar: select trees, filters, and/or groups, order, limits. Parsing only;
// names are checked against the catalog when the SQL is built.
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace velmora::devserver {

// A malformed query: answered as 400 with code PGRST100.
class RestParseError : public std::runtime_error {
public:
    explicit RestParseError(const QString& message) : std::runtime_error(message.toStdString()), message(message) {}
    QString message;
};

struct SelectItem {
    enum class Kind { Star, Column, Embed } kind = Kind::Column;
    QString name;   // column or relation
    QString alias;  // output key; empty = name
    QString cast;   // column::type
    QString hint;   // relation!hint
    bool inner = false;
    QList<SelectItem> children;

    QString key() const { return alias.isEmpty() ? name : alias; }
};

struct Filter {
    QString column;
    QString op;        // eq, neq, gt, gte, lt, lte, like, ilike, match, imatch, is, in, cs, cd, ov, isdistinct, fts…
    QString modifier;  // fts language
    QString value;     // raw text after the operator
    bool negate = false;
};

struct Condition {
    enum class Type { Leaf, And, Or } type = Type::Leaf;
    bool negate = false;
    Filter leaf;
    QList<Condition> children;
};

struct OrderTerm {
    QString column;
    bool descending = false;
    std::optional<bool> nullsFirst;
};

// Everything that applies at one level of the select tree (the top, or an embed path).
struct NodeOptions {
    QList<Condition> conditions;
    QList<OrderTerm> order;
    std::optional<qint64> limit;
    std::optional<qint64> offset;
};

// How deep embeds may nest in a select, and and/or groups in a filter; deeper is refused with
// PGRST100 before any recursion could exhaust the stack.
inline constexpr int kMaxNesting = 16;
// Values one in.(…) list may hold.
inline constexpr int kMaxListItems = 1000;

// Parses "a,b:c,rel!hint!inner(x,y),*". Whitespace outside double quotes is ignored.
QList<SelectItem> parseSelect(const QString& text);
// Parses "op.value", "not.op.value", "op(modifier).value" for column `column`.
Filter parseFilter(const QString& column, const QString& text);
// Parses "(a.eq.1,b.in.(1,2),and(c.is.null,d.gt.2))".
QList<Condition> parseLogicGroup(const QString& text);
// Parses "a.desc.nullslast,b".
QList<OrderTerm> parseOrder(const QString& text);
// PostgreSQL array literal text from a list "(a,b,\"c,d\")".
QString arrayLiteralFromList(const QString& text);

// Everything a request asks for besides its body.
struct ParsedQuery {
    QList<SelectItem> select;
    bool hasSelect = false;
    QMap<QString, NodeOptions> options;  // by embed path "a.b" ("" = top)
    QString onConflict;
    QString columns;
    QList<QPair<QString, QString>> rpcArgs;  // GET rpc: key/value pairs that name arguments
};

// The name/value pairs of a raw (percent-encoded) query, "+" read as a space.
QList<QPair<QString, QString>> decodeQuery(const QString& raw);
// Reads a raw query: select, filters by embed path, and/or groups, order, limit, offset; the
// names in `rpcArgNames` are a procedure's arguments instead.
ParsedQuery parseQuery(const QString& rawQuery, const QStringList& rpcArgNames = {});

}  // namespace velmora::devserver
