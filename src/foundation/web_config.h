#pragma once
// Addresses and identifiers of the product's web side: the web application's base address
// (scheme and host, no trailing slash) that sign-in and e-mail links begin with, and the
// invitation template of the outside e-mail account.
#include <QString>
#include <QUrl>

namespace velmora {

struct WebConfig {
    QString webBaseAddress = QStringLiteral("https://app.velmora.com");
    QString invitationTemplateId;

    // VELMORA_WEB_BASE_URL and VELMORA_INVITATION_TEMPLATE_ID override the defaults; a trailing
    // "/" is dropped from the base address.
    static WebConfig fromEnvironment();
    // The configuration the program runs with (read once).
    static const WebConfig& current();

    // The base address followed by a path ("/signup"); invalid when the base address is not
    // an absolute http(s) address.
    QUrl page(const QString& path) const;
};

}  // namespace velmora
