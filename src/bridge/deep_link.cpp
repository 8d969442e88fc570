#include "bridge/deep_link.h"

#include <QStringList>

#include "foundation/uuid_text.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

QString hostOf(DeepLink::Kind kind) {
    switch (kind) {
    case DeepLink::Kind::task: return u"task"_s;
    case DeepLink::Kind::section: return u"section"_s;
    case DeepLink::Kind::focus: return u"focus"_s;
    case DeepLink::Kind::room: return u"room"_s;
    case DeepLink::Kind::capture: return u"capture"_s;
    case DeepLink::Kind::joinNextCall: return u"call"_s;
    }
    return {};
}

// The unencoded path, empty for none.
QString pathOf(const DeepLink& link) {
    if (link.kind == DeepLink::Kind::section) return u'/' + link.section;
    if (link.id && link.kind != DeepLink::Kind::capture && link.kind != DeepLink::Kind::joinNextCall)
        return u'/' + uuidUpper(*link.id);
    return {};
}

bool isPlain(const QString& text) {
    for (const QChar c : text)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_' && c != u'.' && c != u'/')
            return false;
    return true;
}

}  // namespace

QUrl DeepLink::authCallbackURL() { return QUrl(u"velmora://auth-callback"_s); }

bool DeepLink::isAuthCallback(const QUrl& url) {
    return url.scheme().toLower() == scheme && !url.host().isEmpty() && url.host().toLower() == authCallbackHost;
}

QUrl DeepLink::url() const {
    QUrl url;
    url.setScheme(scheme);
    url.setHost(hostOf(kind));
    const QString path = pathOf(*this);
    if (!path.isEmpty()) url.setPath(path, QUrl::DecodedMode);
    return url.isValid() ? url : QUrl::fromLocalFile(u"/"_s);
}

QString DeepLink::urlText() const {
    const QString path = pathOf(*this);
    if (isPlain(path)) return u"velmora://"_s + hostOf(kind) + path;
    return url().toString(QUrl::FullyEncoded);
}

std::optional<DeepLink> DeepLink::fromUrl(const QUrl& url) {
    if (url.scheme().isEmpty() || url.scheme().toLower() != scheme) return std::nullopt;
    QStringList segments;
    const QString host = url.host(QUrl::FullyDecoded);
    if (!host.isEmpty()) segments << host;
    for (const QString& part : url.path(QUrl::FullyDecoded).split(u'/'))
        if (!part.isEmpty()) segments << part;
    if (segments.isEmpty()) return std::nullopt;

    const QString name = segments[0].toLower();
    const std::optional<QString> argument = segments.size() > 1 ? std::optional(segments[1]) : std::nullopt;
    const std::optional<QUuid> id = argument ? parseUuid(*argument) : std::nullopt;
    if (name == u"task"_s) return id ? std::optional(task(*id)) : std::nullopt;
    if (name == u"section"_s) return argument ? std::optional(forSection(argument->toLower())) : std::nullopt;
    if (name == u"capture"_s) return capture();
    if (name == u"focus"_s) return focus(id);
    if (name == u"call"_s) return joinNextCall();
    if (name == u"room"_s) return id ? std::optional(room(*id)) : std::nullopt;
    return std::nullopt;
}

}  // namespace velmora
