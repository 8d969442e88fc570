#include "foundation/web_config.h"

#include <QtGlobal>

namespace velmora {
using namespace Qt::StringLiterals;

WebConfig WebConfig::fromEnvironment() {
    WebConfig config;
    if (const QString base = qEnvironmentVariable("VELMORA_WEB_BASE_URL"); !base.isEmpty()) config.webBaseAddress = base;
    while (config.webBaseAddress.endsWith(u'/')) config.webBaseAddress.chop(1);
    if (const QString id = qEnvironmentVariable("VELMORA_INVITATION_TEMPLATE_ID"); !id.isEmpty()) config.invitationTemplateId = id;
    return config;
}

const WebConfig& WebConfig::current() {
    static const WebConfig config = fromEnvironment();
    return config;
}

QUrl WebConfig::page(const QString& path) const {
    const QUrl url(webBaseAddress + path, QUrl::StrictMode);
    const bool web = url.scheme() == "https"_L1 || url.scheme() == "http"_L1;
    return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
}

}  // namespace velmora
