#include "bridge/deep_link.h"

#include "foundation/uuid_text.h"

namespace velmora {

QUrl DeepLink::url() const {
    QUrl url;
    url.setScheme(QStringLiteral("velmora"));
    switch (kind) {
    case Kind::task:
        url.setHost(QStringLiteral("task"));
        url.setPath(u'/' + uuidUpper(taskId));
        break;
    case Kind::section:
        url.setHost(QStringLiteral("section"));
        url.setPath(u'/' + section, QUrl::DecodedMode);
        break;
    }
    return url;
}

QString DeepLink::urlText() const {
    // The search index asks for thousands of these per refresh; plain texts need no URL parsing.
    const auto plain = [](const QString& text) {
        for (const QChar c : text)
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_' && c != u'.') return false;
        return true;
    };
    if (kind == Kind::task) return QStringLiteral("velmora://task/") + uuidUpper(taskId);
    if (plain(section)) return QStringLiteral("velmora://section/") + section;
    return url().toString(QUrl::FullyEncoded);
}

std::optional<DeepLink> DeepLink::fromUrl(const QUrl& url) {
    if (url.scheme() != u"velmora") return std::nullopt;
    // Fully decoded: url() encoded the section's own "%", "?" and "#".
    const QString rest = url.path(QUrl::FullyDecoded).mid(1);
    if (url.host() == u"task") {
        const QUuid id(rest);
        if (id.isNull()) return std::nullopt;
        return task(id);
    }
    if (url.host() == u"section" && !rest.isEmpty()) return forSection(rest);
    return std::nullopt;
}

}  // namespace velmora
