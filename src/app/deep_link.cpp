#include "app/deep_link.h"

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

QString DeepLink::urlText() const { return url().toString(QUrl::FullyEncoded); }

}  // namespace velmora
