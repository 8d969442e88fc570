#pragma once
// Outside services a workspace connects for its AI teammates: stored connections (which only
// ever carry a hint of their secret), the draft the settings screen fills in, and the answer
// of the page-preview check.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/coding_extras.h"

namespace velmora {

enum class ConnectionProvider { webpage, figma, http, mcp };

template <>
struct EnumTable<ConnectionProvider> {
    static constexpr std::array values{EnumCase{ConnectionProvider::webpage, "webpage"}, EnumCase{ConnectionProvider::figma, "figma"},
                                       EnumCase{ConnectionProvider::http, "http"}, EnumCase{ConnectionProvider::mcp, "mcp"}};
    static constexpr ConnectionProvider fallback = ConnectionProvider::http;
};

// "Web page", "Figma", "API", "MCP server"
QString label(ConnectionProvider provider);

struct WorkspaceConnection {
    QUuid id;
    ConnectionProvider provider = ConnectionProvider::http;
    QString label;
    std::optional<QString> url;
    std::optional<QString> specUrl;
    QString authHeader = QStringLiteral("Authorization");
    bool allowWrites = false;
    QList<QString> allowedHosts;
    bool isEnabled = true;
    std::optional<QString> secretHint;
    std::optional<QDateTime> createdAt;

    static WorkspaceConnection fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const WorkspaceConnection&, const WorkspaceConnection&) = default;

    // The line under a connection in the settings list, parts joined by " · ".
    QString summary() const;
};
size_t qHash(const WorkspaceConnection& value, size_t seed = 0);

// What the user fills in to add a connection; empty texts stand for values not given. The
// secret only travels to the creating procedure and is never encoded or logged from here.
struct ConnectionDraft {
    ConnectionProvider provider = ConnectionProvider::figma;
    QString label;
    QString secret;
    QString url;
    QString specUrl;
    QString pageSelector;
    QString authHeader = QStringLiteral("Authorization");
    bool allowWrites = false;
};

struct PagePreview {
    bool ok = false;
    std::optional<QString> error;
    std::optional<QString> warning;
    std::optional<bool> matched;
    std::optional<QString> finalUrl;
    std::optional<qint64> characters;
    std::optional<QString> preview;
    std::optional<bool> truncated;

    static PagePreview fromJson(const JsonIn& in);
    friend bool operator==(const PagePreview&, const PagePreview&) = default;

    // "120 characters of text, from the part you named. This is what a change will be measured against:"
    QString baselineCaption(const QString& selector) const;
};

}  // namespace velmora
