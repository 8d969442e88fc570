#include "backend/backend_config.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtGlobal>

namespace velmora {

namespace {
constexpr QLatin1StringView urlKey("VELMORA_SUPABASE_URL");
constexpr QLatin1StringView anonKeyKey("VELMORA_SUPABASE_ANON_KEY");

QString localBackendFile() {
    const QString explicitPath = qEnvironmentVariable("VELMORA_LOCAL_BACKEND_FILE");
    if (!explicitPath.isEmpty()) return explicitPath;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty()) dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/velmora/local-backend.env");
}
}  // namespace

std::optional<BackendConfig> BackendConfig::fromText(const QByteArray& text) {
    BackendConfig config;
    bool hasUrl = false;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) continue;
        const QByteArray key = line.left(equals).trimmed();
        QByteArray value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.mid(1, value.size() - 2);
        }
        if (key == urlKey) {
            config.url = QUrl(QString::fromUtf8(value), QUrl::StrictMode);
            hasUrl = true;
        } else if (key == anonKeyKey) {
            config.anonKey = QString::fromUtf8(value);
        }
    }
    if (!hasUrl) return std::nullopt;
    return config;
}

std::optional<BackendConfig> BackendConfig::fromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return fromText(file.readAll());
}

std::optional<BackendConfig> BackendConfig::fromEnvironment() {
    const QString url = qEnvironmentVariable(urlKey.data());
    if (!url.isEmpty()) {
        return BackendConfig{QUrl(url, QUrl::StrictMode), qEnvironmentVariable(anonKeyKey.data())};
    }
    return fromFile(localBackendFile());
}

bool BackendConfig::isValidProjectUrl(const QUrl& url) {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme();
    return scheme == QLatin1StringView("https") || scheme == QLatin1StringView("http");
}

BackendConfig BackendConfig::load() {
    std::optional<BackendConfig> config = fromEnvironment();
    if (!config || !isValidProjectUrl(config->url)) qFatal("Invalid SUPABASE_URL in Secrets");
    // A trailing slash would double up with the service paths.
    QString path = config->url.path();
    while (path.endsWith(u'/')) path.chop(1);
    config->url.setPath(path);
    return *config;
}

}  // namespace velmora
