#pragma once
// The local backend's configuration: generated once per data folder and kept there (0600).
#include <QByteArray>
#include <QString>

namespace velmora::devserver {

struct Config {
    QString dataDir;
    QString schemaDir;
    QByteArray jwtSecret;
    QString anonKey;     // a JWT of role anon
    QString serviceKey;  // a JWT of role service_role
    QString publicBaseUrl;  // e.g. "http://127.0.0.1:54321" once listening

    // Reads <dataDir>/config.json, creating it with a fresh random secret and keys when absent.
    static Config loadOrCreate(const QString& dataDir);
    // Writes the env file the app and the tests read.
    void writeEnvFile(const QString& path) const;
};

}  // namespace velmora::devserver
