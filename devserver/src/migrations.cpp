#include "migrations.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <stdexcept>

#include "database.h"

namespace velmora::devserver {

QStringList applyMigrations(Database& database, const QString& schemaDir) {
    database.execScript(QStringLiteral(
        "CREATE SCHEMA IF NOT EXISTS devserver;"
        "CREATE TABLE IF NOT EXISTS devserver.migrations ("
        "  name text PRIMARY KEY, checksum text NOT NULL, applied_at timestamptz NOT NULL DEFAULT now())"));
    const QDir dir(schemaDir);
    if (!dir.exists()) throw std::runtime_error("schema folder not found: " + schemaDir.toStdString());
    const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);

    QStringList applied;
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + name.toStdString());
        const QByteArray sql = file.readAll();
        const QString checksum = QString::fromLatin1(QCryptographicHash::hash(sql, QCryptographicHash::Sha256).toHex());
        const SqlResult seen =
            database.exec(QStringLiteral("SELECT checksum FROM devserver.migrations WHERE name = $1"), {name});
        if (seen.rowCount() > 0) {
            if (seen.text(0, 0) != checksum)
                std::fprintf(stderr, "warning: %s changed after it was applied; start with --fresh to apply it again\n",
                             qPrintable(name));
            continue;
        }
        database.execScript(QStringLiteral("BEGIN"));
        try {
            database.execScript(QString::fromUtf8(sql));
            database.exec(QStringLiteral("INSERT INTO devserver.migrations (name, checksum) VALUES ($1, $2)"),
                          {name, checksum});
            database.execScript(QStringLiteral("COMMIT"));
        } catch (const SqlError& e) {
            database.execScript(QStringLiteral("ROLLBACK"));
            throw std::runtime_error("migration " + name.toStdString() + " failed: " + e.sqlState.toStdString() +
                                     " " + e.message.toStdString() +
                                     (e.detail.isEmpty() ? "" : " (" + e.detail.toStdString() + ")"));
        }
        applied.append(name);
    }
    // Scripts may have changed the session's search path; restore the usual one.
    database.execScript(QStringLiteral("SET search_path TO \"$user\", public, extensions; RESET ROLE"));
    database.notifySchemaChanged();
    return applied;
}

}  // namespace velmora::devserver
