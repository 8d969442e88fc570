// The local backend's REST grammar. The first line is a raw query as a request carries it,
// read whole and by each parser alone: it may be refused (RestParseError) but nothing else.
// The other lines are values a user typed: the app's query builder puts them into filters,
// an in list and an or group, and the gateway must read back exactly those values, in filters
// of the same shape.
#include <QUrl>

#include "backend/postgrest_builder.h"
#include "backend/supabase_client.h"
#include "backend/testing/recording_transport.h"
#include "fuzz_support.h"
#include "rest_query.h"

using namespace velmora;
namespace rest = velmora::devserver;

namespace {

void readAlone(const QString& text) {
    const auto refusable = [](auto parse) {
        try {
            parse();
        } catch (const rest::RestParseError&) {
        }
    };
    refusable([&] { rest::parseQuery(text, {QStringLiteral("p_text")}); });
    refusable([&] { rest::parseSelect(text); });
    refusable([&] { rest::parseFilter(QStringLiteral("title"), text); });
    refusable([&] { rest::parseLogicGroup(text); });
    refusable([&] { rest::parseOrder(text); });
    refusable([&] { rest::arrayLiteralFromList(text); });
}

// The elements of an array literal as PostgreSQL reads it, for literals whose every element is
// double-quoted (as the gateway writes them); none for anything else.
std::optional<QStringList> arrayElements(const QString& literal) {
    if (!literal.startsWith(u'{') || !literal.endsWith(u'}')) return std::nullopt;
    QStringList out;
    qsizetype i = 1;
    const qsizetype end = literal.size() - 1;
    while (i < end) {
        if (literal[i] != u'"') return std::nullopt;
        QString element;
        for (++i; i < end && literal[i] != u'"'; ++i) {
            if (literal[i] == u'\\') ++i;
            if (i < end) element += literal[i];
        }
        if (i >= end) return std::nullopt;
        out.append(element);
        ++i;
        if (i < end && literal[i++] != u',') return std::nullopt;
    }
    return out;
}

const SupabaseClient& client() {
    static SupabaseClient c(BackendConfig{QUrl(QStringLiteral("https://project.example.co")), QStringLiteral("anon.key")},
                            std::make_shared<RecordingTransport>());
    return c;
}

QStringList texts(const QList<FilterValue>& values) {
    QStringList out;
    for (const FilterValue& v : values) out.append(v.text());
    return out;
}

// The leaf's column and operator, and its value (for "in", its list) as the database gets it.
void checkLeaf(const rest::Condition& condition, const QString& column, const QString& op, bool negate,
               const QStringList& expected, const char* what) {
    const rest::Filter& f = condition.leaf;
    fuzz::check(condition.type == rest::Condition::Type::Leaf && f.column == column && f.op == op && f.negate == negate,
                what, f.column + u' ' + f.op);
    if (op == QStringLiteral("in")) {
        const auto elements = arrayElements(rest::arrayLiteralFromList(f.value));
        fuzz::check(elements.has_value(), "an in list makes an array literal", f.value);
        fuzz::check(*elements == expected, what, elements->join(u'|') + QStringLiteral(" ≠ ") + expected.join(u'|'));
    } else {
        fuzz::check(QStringList{f.value} == expected, what, f.value + QStringLiteral(" ≠ ") + expected.join(u'|'));
    }
}

void roundTrip(const QList<QByteArray>& lines) {
    QList<FilterValue> values;
    for (const QByteArray& line : lines) values.append(QString::fromUtf8(line));
    const QString first = values.first().text();
    const QString last = values.last().text();
    const QStringList list = texts(values);

    PostgrestBuilder builder = client().from(QStringLiteral("tasks"));
    builder.select(QStringLiteral("id,title"))
        .eq(QStringLiteral("title"), first)
        .not_(QStringLiteral("description"), QStringLiteral("ilike"), last)
        .in(QStringLiteral("id"), values)
        .or_({orCondition(QStringLiteral("title"), QStringLiteral("ilike"), first),
              orConditionNot(QStringLiteral("description"), QStringLiteral("eq"), last),
              orConditionIn(QStringLiteral("status"), values)})
        .order(QStringLiteral("position"), false, true)
        .limit(5);
    const QUrl sent = builder.request().url;
    const QString raw = QUrl::fromEncoded(sent.toEncoded()).query(QUrl::FullyEncoded);
    rest::ParsedQuery query;
    try {
        query = rest::parseQuery(raw);
    } catch (const rest::RestParseError& e) {
        fuzz::fail("the gateway reads what the app sends", raw + u'\n' + e.message);
    }
    const QList<rest::Condition>& conditions = query.options.value(QString()).conditions;
    fuzz::check(conditions.size() == 4, "four conditions arrive", raw);
    checkLeaf(conditions[0], QStringLiteral("title"), QStringLiteral("eq"), false, {first}, "an eq value arrives unchanged");
    checkLeaf(conditions[1], QStringLiteral("description"), QStringLiteral("ilike"), true, {last},
              "a negated value arrives unchanged");
    checkLeaf(conditions[2], QStringLiteral("id"), QStringLiteral("in"), false, list, "an in list arrives unchanged");
    const rest::Condition& group = conditions[3];
    fuzz::check(group.type == rest::Condition::Type::Or && group.children.size() == 3, "an or group keeps its shape", raw);
    checkLeaf(group.children[0], QStringLiteral("title"), QStringLiteral("ilike"), false, {first},
              "a value in a group arrives unchanged");
    checkLeaf(group.children[1], QStringLiteral("description"), QStringLiteral("eq"), true, {last},
              "a negated value in a group arrives unchanged");
    checkLeaf(group.children[2], QStringLiteral("status"), QStringLiteral("in"), false, list,
              "an in list in a group arrives unchanged");
    const QList<rest::OrderTerm>& order = query.options.value(QString()).order;
    fuzz::check(order.size() == 1 && order[0].column == QStringLiteral("position") && order[0].descending &&
                    order[0].nullsFirst == true,
                "the order arrives", raw);
    fuzz::check(query.options.value(QString()).limit == 5, "the limit arrives", raw);
}

}  // namespace

VELMORA_FUZZ_TARGET(bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    readAlone(QString::fromUtf8(lines.takeFirst()));
    if (!lines.isEmpty()) roundTrip(lines);
}
