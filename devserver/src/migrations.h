#pragma once
#include <QString>
#include <QStringList>

namespace velmora::devserver {

class Database;

// Applies <schemaDir>/*.sql in file-name order, each once, each in its own transaction,
// recording them in devserver.migrations. Returns the names applied now.
QStringList applyMigrations(Database& database, const QString& schemaDir);

}  // namespace velmora::devserver
