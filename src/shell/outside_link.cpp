#include "shell/outside_link.h"

#include "foundation/web_config.h"
#include "ui/url_opener.h"

namespace velmora {
using namespace Qt::StringLiterals;

bool isOpenableOutsideLink(const QUrl& url) {
    if (!url.isValid()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto"_s) return !url.path().isEmpty();
    return (scheme == u"http"_s || scheme == u"https"_s) && !url.host().isEmpty();
}

bool openOutsideLink(const QUrl& url) {
    if (!isOpenableOutsideLink(url)) return false;
    return openUrlExternally(url);
}

QUrl releaseNotesAddress() { return WebConfig::current().page(u"/updates"_s); }

QString chordText(const QString& macText) {
    QString text = macText;
    text.replace(u"⌘"_s, u"Ctrl+"_s);
    text.replace(u"⇧"_s, u"Shift+"_s);
    text.replace(u"⌥"_s, u"Alt+"_s);
    return text;
}

}  // namespace velmora
