#include "ui/url_opener.h"

#include <QDesktopServices>

namespace velmora {

namespace {
UrlOpener& opener() {
    static UrlOpener current;
    return current;
}
}  // namespace

bool openUrlExternally(const QUrl& url) {
    if (opener()) return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setUrlOpener(UrlOpener replacement) { opener() = std::move(replacement); }

}  // namespace velmora
