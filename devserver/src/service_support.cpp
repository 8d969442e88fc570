#include "service_support.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <mutex>

#include "config.h"
#include "http.h"

namespace velmora::devserver {

std::optional<QJsonObject> jsonBody(const HttpRequest& request) {
    if (request.body.trimmed().isEmpty()) return QJsonObject{};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

QString randomToken(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QJsonObject jsonObjectFrom(const std::optional<QByteArray>& text) {
    if (!text) return {};
    return QJsonDocument::fromJson(*text).object();
}

std::optional<RequestRole> roleFromClaims(const QJsonObject& claims) {
    const QString role = claims.value(QStringLiteral("role")).toString();
    if (role != QStringLiteral("anon") && role != QStringLiteral("authenticated") &&
        role != QStringLiteral("service_role"))
        return std::nullopt;
    return RequestRole{role, claims};
}

bool appendToOutbox(const Config& config, qint64 nowSeconds, const QString& sender, const QJsonObject& body) {
    // Requests run on several workers; one line at a time keeps the lines whole.
    static std::mutex outboxMutex;
    std::lock_guard lock(outboxMutex);
    const QString folder = QDir(config.dataDir).filePath(QStringLiteral("outbox"));
    QDir().mkpath(folder);
    QFile outbox(QDir(folder).filePath(QStringLiteral("mail.jsonl")));
    if (!outbox.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    outbox.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QJsonObject line{
        {QStringLiteral("received_at"), QDateTime::fromSecsSinceEpoch(nowSeconds, Qt::UTC).toString(Qt::ISODate)},
        {QStringLiteral("sender"), sender},
        {QStringLiteral("body"), body},
    };
    return outbox.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n') > 0;
}

void installSecretsKey(Database& database, const Config& config) {
    const SqlResult present =
        database.exec(QStringLiteral("select to_regclass('velmora_private.settings') is not null"));
    if (present.rowCount() != 1 || present.text(0, 0) != QStringLiteral("t")) return;
    database.exec(
        QStringLiteral("insert into velmora_private.settings (name, value) values ('connection_secret_key', $1) "
                       "on conflict (name) do update set value = excluded.value"),
        {config.secretsKey});
}

}  // namespace velmora::devserver
