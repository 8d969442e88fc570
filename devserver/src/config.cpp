#include "config.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringLiteral>

#include <stdexcept>

#include "jwt.h"

namespace velmora::devserver {

namespace {
QByteArray randomBytes(int count) {
    QByteArray out(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(out.begin(), out.end());
    return out;
}

void writePrivate(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + path.toStdString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    if (!file.commit()) throw std::runtime_error("cannot write " + path.toStdString());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString keyFor(const Jwt& jwt, const char* role) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return jwt.sign({{QStringLiteral("iss"), QStringLiteral("velmora-devserver")},
                     {QStringLiteral("role"), QString::fromLatin1(role)},
                     {QStringLiteral("iat"), double(now)},
                     {QStringLiteral("exp"), double(now + 10LL * 365 * 24 * 3600)}});
}
}  // namespace

Config Config::loadOrCreate(const QString& dataDir) {
    Config config;
    config.dataDir = dataDir;
    QDir().mkpath(dataDir);
    QFile::setPermissions(dataDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path = QDir(dataDir).filePath(QStringLiteral("config.json"));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        config.jwtSecret = o.value(QStringLiteral("jwt_secret")).toString().toUtf8();
        config.anonKey = o.value(QStringLiteral("anon_key")).toString();
        config.serviceKey = o.value(QStringLiteral("service_key")).toString();
        config.secretsKey = o.value(QStringLiteral("secrets_key")).toString();
    }
    bool changed = false;
    if (config.jwtSecret.size() < 32 || config.anonKey.isEmpty() || config.serviceKey.isEmpty()) {
        config.jwtSecret = randomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        const Jwt jwt(config.jwtSecret);
        config.anonKey = keyFor(jwt, "anon");
        config.serviceKey = keyFor(jwt, "service_role");
        changed = true;
    }
    // Data folders made before secrets were kept get their key now; a key once made stays, or
    // what it encrypted could no longer be read.
    if (config.secretsKey.size() < 32) {
        config.secretsKey = QString::fromLatin1(
            randomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        changed = true;
    }
    if (changed) {
        const QJsonObject o{{QStringLiteral("jwt_secret"), QString::fromUtf8(config.jwtSecret)},
                            {QStringLiteral("anon_key"), config.anonKey},
                            {QStringLiteral("service_key"), config.serviceKey},
                            {QStringLiteral("secrets_key"), config.secretsKey}};
        writePrivate(path, QJsonDocument(o).toJson());
    }
    return config;
}

void Config::writeEnvFile(const QString& path) const {
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    QByteArray text;
    text += "VELMORA_SUPABASE_URL=" + publicBaseUrl.toUtf8() + '\n';
    text += "VELMORA_SUPABASE_ANON_KEY=" + anonKey.toUtf8() + '\n';
    text += "VELMORA_SUPABASE_SERVICE_KEY=" + serviceKey.toUtf8() + '\n';
    text += "VELMORA_JWT_SECRET=" + jwtSecret + '\n';
    writePrivate(path, text);
}

}  // namespace velmora::devserver
