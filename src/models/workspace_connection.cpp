#include "models/workspace_connection.h"

#include <QStringList>

#include "foundation/hashing.h"

namespace velmora {

using namespace Qt::StringLiterals;

QString label(ConnectionProvider provider) {
    switch (provider) {
    case ConnectionProvider::webpage: return u"Web page"_s;
    case ConnectionProvider::figma: return u"Figma"_s;
    case ConnectionProvider::http: return u"API"_s;
    case ConnectionProvider::mcp: return u"MCP server"_s;
    }
    return {};
}

WorkspaceConnection WorkspaceConnection::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .provider = in.defaulted<ConnectionProvider>("provider"_L1, ConnectionProvider::http),
        .label = in.defaulted<QString>("label"_L1, QString()),
        .url = in.optional<QString>("url"_L1),
        .specUrl = in.optional<QString>("spec_url"_L1),
        .authHeader = in.defaulted<QString>("auth_header"_L1, u"Authorization"_s),
        .allowWrites = in.defaulted<bool>("allow_writes"_L1, false),
        .allowedHosts = in.defaulted<QList<QString>>("allowed_hosts"_L1, {}),
        .isEnabled = in.defaulted<bool>("is_enabled"_L1, true),
        .secretHint = in.optional<QString>("secret_hint"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
    };
}

void WorkspaceConnection::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("provider"_L1, provider);
    out.write("label"_L1, label);
    out.writeIfPresent("url"_L1, url);
    out.writeIfPresent("spec_url"_L1, specUrl);
    out.write("auth_header"_L1, authHeader);
    out.write("allow_writes"_L1, allowWrites);
    out.write("allowed_hosts"_L1, allowedHosts);
    out.write("is_enabled"_L1, isEnabled);
    out.writeIfPresent("secret_hint"_L1, secretHint);
    out.writeIfPresent("created_at"_L1, createdAt);
}

QString WorkspaceConnection::summary() const {
    QStringList parts{velmora::label(provider)};
    if (url && !url->isEmpty()) parts.append(*url);
    if (provider == ConnectionProvider::http) parts.append(allowWrites ? u"can write"_s : u"read only"_s);
    if (secretHint && !secretHint->isEmpty()) parts.append(u"token "_s + *secretHint);
    return parts.join(u" · "_s);
}

size_t qHash(const WorkspaceConnection& c, size_t seed) {
    return Hasher(seed)
        .add(c.id)
        .add(c.provider)
        .add(c.label)
        .add(c.url)
        .add(c.specUrl)
        .add(c.authHeader)
        .add(c.allowWrites)
        .add(c.allowedHosts)
        .add(c.isEnabled)
        .add(c.secretHint)
        .add(c.createdAt)
        .result();
}

PagePreview PagePreview::fromJson(const JsonIn& in) {
    return {
        .ok = in.defaulted<bool>("ok"_L1, false),
        .error = in.optional<QString>("error"_L1),
        .warning = in.optional<QString>("warning"_L1),
        .matched = in.optional<bool>("matched"_L1),
        .finalUrl = in.optional<QString>("final_url"_L1),
        .characters = in.optional<qint64>("characters"_L1),
        .preview = in.optional<QString>("preview"_L1),
        .truncated = in.optional<bool>("truncated"_L1),
    };
}

QString PagePreview::baselineCaption(const QString& selector) const {
    const bool named = !selector.trimmed().isEmpty() && matched.value_or(false);
    return QString::number(characters.value_or(0)) + u" characters of text"_s + (named ? u", from the part you named"_s : QString())
        + u". This is what a change will be measured against:"_s;
}

}  // namespace velmora
