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
    // Encrypts what must not lie in the database in the clear (connection secrets); handed to
    // the database at every start, into a table no request role can read.
    QString secretsKey;
    QString publicBaseUrl;  // e.g. "http://127.0.0.1:54321" once listening
    // Password sign-ins, sign-ups and consent-page attempts one client address may make per
    // five minutes; 0 lifts the limit (a test run, where every client is this machine).
    int authAttemptsPerClient = 30;
    // The local stand-in for Google sign-in; only ever on when listening on loopback.
    bool googleSignInStandIn = false;

    // Reads <dataDir>/config.json, creating it with a fresh random secret and keys when absent.
    // The data folder is made the owner's alone (0700).
    static Config loadOrCreate(const QString& dataDir);
    // Writes the env file the app and the tests read.
    void writeEnvFile(const QString& path) const;
};

}  // namespace velmora::devserver
