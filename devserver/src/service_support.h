#pragma once
// Small helpers shared by the auth, storage, realtime and functions services.
#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

#include "database.h"

namespace velmora::devserver {

struct Config;
struct HttpRequest;

// The request body as a JSON object; none when it is not one. An empty body is an empty object.
std::optional<QJsonObject> jsonBody(const HttpRequest& request);

// n random bytes as unpadded base64url text.
QString randomToken(int bytes = 32);

// Lower-case hex SHA-256 of the text.
QString sha256Hex(const QByteArray& bytes);

// The JSON text a column holds (json/jsonb columns come back as text).
QJsonObject jsonObjectFrom(const std::optional<QByteArray>& text);

// The role a verified token stands for; nullopt when its role is not one the database knows.
std::optional<RequestRole> roleFromClaims(const QJsonObject& claims);

// Mail is not delivered locally: each message is one line of <data>/outbox/mail.jsonl
// ({received_at, sender, body}), readable by the data folder's owner only. False when the
// outbox cannot be written.
bool appendToOutbox(const Config& config, qint64 nowSeconds, const QString& sender, const QJsonObject& body);

// Hands the configuration's secrets key to the schema (velmora_private.settings), where only
// the procedures that encrypt with it read it. Nothing when the schema has no such table.
void installSecretsKey(Database& database, const Config& config);

}  // namespace velmora::devserver
