#pragma once
// Where the backend lives: the project address and its public anonymous key.
#include <QString>
#include <QUrl>

#include <optional>

namespace velmora {

struct BackendConfig {
    QUrl url;         // https://<project>.example.co, no trailing path
    QString anonKey;  // the project's public anonymous key (a JSON Web Token)

    // From VELMORA_SUPABASE_URL / VELMORA_SUPABASE_ANON_KEY, else from the local backend's
    // address file (VELMORA_LOCAL_BACKEND_FILE, else $XDG_DATA_HOME/velmora/local-backend.env).
    // None when neither names a URL. The URL is returned as written, valid or not.
    static std::optional<BackendConfig> fromEnvironment();
    // Reads KEY=VALUE lines (VELMORA_SUPABASE_URL, VELMORA_SUPABASE_ANON_KEY); none when the
    // file cannot be read or names no URL.
    static std::optional<BackendConfig> fromFile(const QString& path);
    static std::optional<BackendConfig> fromText(const QByteArray& text);

    // The configuration the program runs with. A missing or malformed project address stops
    // the program with "Invalid SUPABASE_URL in Secrets"; the app checks it first and tells the
    // user how to start it (app/backend_setup.h).
    static BackendConfig load();

    // Whether the address is usable as a project base (absolute http(s) with a host).
    static bool isValidProjectUrl(const QUrl& url);
};

}  // namespace velmora
