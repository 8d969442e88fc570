#pragma once
// What the REST gateway knows of the public schema: relations, columns, keys, foreign keys
// and functions, read from pg_catalog. Every identifier a request names is checked here
// before it reaches SQL.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::devserver {

class Database;

struct RestColumn {
    QString name;
    QString type;  // format_type() text, e.g. "timestamp with time zone", "text[]"
    bool hasDefault = false;
    bool notNull = false;
    bool generated = false;
};

struct RestRelation {
    QString name;
    bool isView = false;
    QList<RestColumn> columns;
    QStringList primaryKey;
    QList<QStringList> uniqueKeys;  // primary key included

    const RestColumn* column(const QString& name) const;
    QStringList columnNames() const;
};

struct RestForeignKey {
    QString name;
    QString table;
    QStringList columns;
    QString refTable;
    QStringList refColumns;
};

struct RestFunction {
    QString name;
    QStringList argNames;  // input arguments, in order
    QStringList argTypes;
    int requiredArgs = 0;  // the first requiredArgs have no default
    bool returnsSet = false;
    enum class Returns { Scalar, Composite, Void } returns = Returns::Scalar;
    QString returnTable;            // when it returns rows of a public table
    QList<RestColumn> outColumns;   // columns of a composite result
    bool isVolatile = true;
};

class RestCatalog {
public:
    void load(Database& database);

    const RestRelation* relation(const QString& name) const;
    QList<const RestFunction*> functions(const QString& name) const;
    const QList<RestForeignKey>& foreignKeys() const { return foreignKeys_; }
    // The view's name mapped to the base table its columns come from, for embedding.
    QString baseTableOf(const QString& view) const { return viewBases_.value(view); }

private:
    QHash<QString, RestRelation> relations_;
    QList<RestForeignKey> foreignKeys_;
    QMultiHash<QString, RestFunction> functions_;
    QHash<QString, QString> viewBases_;
};

}  // namespace velmora::devserver
