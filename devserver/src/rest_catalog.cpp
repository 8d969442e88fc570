#include "rest_catalog.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "database.h"

namespace velmora::devserver {

namespace {
QStringList textArray(const std::optional<QByteArray>& json) {
    QStringList out;
    if (!json) return out;
    for (const auto& v : QJsonDocument::fromJson(*json).array()) out.append(v.toString());
    return out;
}
bool flag(const SqlResult& r, int row, int col) { return r.text(row, col) == QStringLiteral("t"); }
}  // namespace

const RestColumn* RestRelation::column(const QString& name) const {
    for (const auto& c : columns)
        if (c.name == name) return &c;
    return nullptr;
}

QStringList RestRelation::columnNames() const {
    QStringList out;
    for (const auto& c : columns) out.append(c.name);
    return out;
}

void RestCatalog::load(Database& database) {
    relations_.clear();
    foreignKeys_.clear();
    functions_.clear();
    viewBases_.clear();

    const SqlResult columns = database.exec(QStringLiteral(R"(
        SELECT c.relname, c.relkind IN ('v', 'm'), a.attname, format_type(a.atttypid, a.atttypmod),
               a.atthasdef, a.attnotnull, a.attgenerated <> ''
        FROM pg_class c
        JOIN pg_namespace n ON n.oid = c.relnamespace
        JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
        WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'm', 'p', 'f')
        ORDER BY c.relname, a.attnum)"));
    for (int i = 0; i < columns.rowCount(); ++i) {
        const QString table = columns.text(i, 0);
        RestRelation& rel = relations_[table];
        rel.name = table;
        rel.isView = flag(columns, i, 1);
        rel.columns.append({columns.text(i, 2), columns.text(i, 3), flag(columns, i, 4), flag(columns, i, 5),
                            flag(columns, i, 6)});
    }

    const SqlResult constraints = database.exec(QStringLiteral(R"(
        SELECT con.conname, con.contype, c.relname,
               to_json(ARRAY(SELECT a.attname FROM unnest(con.conkey) WITH ORDINALITY k(n, i)
                             JOIN pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = k.n ORDER BY k.i)),
               fc.relname,
               to_json(ARRAY(SELECT a.attname FROM unnest(con.confkey) WITH ORDINALITY k(n, i)
                             JOIN pg_attribute a ON a.attrelid = con.confrelid AND a.attnum = k.n ORDER BY k.i))
        FROM pg_constraint con
        JOIN pg_class c ON c.oid = con.conrelid
        JOIN pg_namespace n ON n.oid = c.relnamespace
        LEFT JOIN pg_class fc ON fc.oid = con.confrelid
        LEFT JOIN pg_namespace fn ON fn.oid = fc.relnamespace
        WHERE n.nspname = 'public' AND con.contype IN ('p', 'u', 'f')
          AND (con.contype <> 'f' OR fn.nspname = 'public')
        ORDER BY con.conname)"));
    for (int i = 0; i < constraints.rowCount(); ++i) {
        const QString type = constraints.text(i, 1);
        const QString table = constraints.text(i, 2);
        const QStringList cols = textArray(constraints.value(i, 3));
        if (type == QStringLiteral("f")) {
            foreignKeys_.append({constraints.text(i, 0), table, cols, constraints.text(i, 4),
                                 textArray(constraints.value(i, 5))});
            continue;
        }
        auto it = relations_.find(table);
        if (it == relations_.end()) continue;
        if (type == QStringLiteral("p")) it->primaryKey = cols;
        it->uniqueKeys.append(cols);
    }
    // Unique indexes (not constraints) also serve as conflict targets.
    const SqlResult indexes = database.exec(QStringLiteral(R"(
        SELECT c.relname,
               to_json(ARRAY(SELECT a.attname FROM unnest(i.indkey::int2[]) WITH ORDINALITY k(n, o)
                             JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.n ORDER BY k.o))
        FROM pg_index i
        JOIN pg_class c ON c.oid = i.indrelid
        JOIN pg_namespace n ON n.oid = c.relnamespace
        WHERE n.nspname = 'public' AND i.indisunique AND i.indpred IS NULL AND i.indexprs IS NULL)"));
    for (int i = 0; i < indexes.rowCount(); ++i) {
        auto it = relations_.find(indexes.text(i, 0));
        if (it == relations_.end()) continue;
        const QStringList cols = textArray(indexes.value(i, 1));
        if (!it->uniqueKeys.contains(cols)) it->uniqueKeys.append(cols);
    }

    // Simple views over one table: embeds through the view follow that table's keys.
    const SqlResult views = database.exec(QStringLiteral(R"(
        SELECT DISTINCT v.relname, t.relname
        FROM pg_class v
        JOIN pg_namespace n ON n.oid = v.relnamespace
        JOIN pg_rewrite r ON r.ev_class = v.oid
        JOIN pg_depend d ON d.objid = r.oid AND d.classid = 'pg_rewrite'::regclass AND d.refobjid <> v.oid
        JOIN pg_class t ON t.oid = d.refobjid AND t.relkind = 'r'
        JOIN pg_namespace tn ON tn.oid = t.relnamespace AND tn.nspname = 'public'
        WHERE n.nspname = 'public' AND v.relkind = 'v')"));
    QHash<QString, int> baseCount;
    for (int i = 0; i < views.rowCount(); ++i) {
        baseCount[views.text(i, 0)]++;
        viewBases_.insert(views.text(i, 0), views.text(i, 1));
    }
    for (auto it = baseCount.begin(); it != baseCount.end(); ++it)
        if (it.value() != 1) viewBases_.remove(it.key());

    const SqlResult functions = database.exec(QStringLiteral(R"(
        SELECT p.proname, p.proretset, p.pronargs, p.pronargdefaults,
               to_json(coalesce(p.proargnames, '{}'::text[])),
               to_json(coalesce(p.proargmodes::text[], '{}'::text[])),
               to_json(ARRAY(SELECT format_type(t, NULL) FROM unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]))
                             WITH ORDINALITY u(t, i) ORDER BY i)),
               p.prorettype = 'void'::regtype,
               rt.typtype IN ('c') OR p.prorettype = 'record'::regtype,
               CASE WHEN rn.nspname = 'public' AND rc.relkind IN ('r', 'v', 'm', 'p') THEN rc.relname END,
               p.provolatile = 'v'
        FROM pg_proc p
        JOIN pg_namespace n ON n.oid = p.pronamespace
        JOIN pg_type rt ON rt.oid = p.prorettype
        LEFT JOIN pg_class rc ON rc.oid = rt.typrelid
        LEFT JOIN pg_namespace rn ON rn.oid = rc.relnamespace
        WHERE n.nspname = 'public' AND p.prokind = 'f')"));
    for (int i = 0; i < functions.rowCount(); ++i) {
        RestFunction f;
        f.name = functions.text(i, 0);
        f.returnsSet = flag(functions, i, 1);
        const int nargs = functions.text(i, 2).toInt();
        const int ndefaults = functions.text(i, 3).toInt();
        const QStringList names = textArray(functions.value(i, 4));
        const QStringList modes = textArray(functions.value(i, 5));
        const QStringList types = textArray(functions.value(i, 6));
        bool unnamedInput = false;
        for (int a = 0; a < types.size(); ++a) {
            const QString mode = a < modes.size() ? modes[a] : QStringLiteral("i");
            const QString name = a < names.size() ? names[a] : QString();
            if (mode == QStringLiteral("i") || mode == QStringLiteral("b") || mode == QStringLiteral("v")) {
                if (name.isEmpty()) unnamedInput = true;
                f.argNames.append(name);
                f.argTypes.append(types[a]);
            }
            if (mode == QStringLiteral("o") || mode == QStringLiteral("b") || mode == QStringLiteral("t"))
                f.outColumns.append({name, types[a]});
        }
        if (unnamedInput || f.argNames.size() != nargs) continue;  // only named arguments can be called
        f.requiredArgs = nargs - ndefaults;
        f.isVolatile = flag(functions, i, 10);
        if (flag(functions, i, 7))
            f.returns = RestFunction::Returns::Void;
        else if (flag(functions, i, 8))
            f.returns = RestFunction::Returns::Composite;
        f.returnTable = functions.text(i, 9);
        if (!f.returnTable.isEmpty() && f.outColumns.isEmpty())
            if (const RestRelation* rel = relation(f.returnTable)) f.outColumns = rel->columns;
        if (f.returns == RestFunction::Returns::Composite && f.outColumns.isEmpty())
            f.returns = RestFunction::Returns::Scalar;  // an anonymous record: pass it through as JSON
        functions_.insert(f.name, f);
    }
}

const RestRelation* RestCatalog::relation(const QString& name) const {
    auto it = relations_.constFind(name);
    return it == relations_.constEnd() ? nullptr : &it.value();
}

QList<const RestFunction*> RestCatalog::functions(const QString& name) const {
    QList<const RestFunction*> out;
    for (auto it = functions_.constFind(name); it != functions_.constEnd() && it.key() == name; ++it)
        out.append(&it.value());
    return out;
}

}  // namespace velmora::devserver
