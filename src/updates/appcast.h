#pragma once
// The update feed: an RSS appcast whose items carry an enclosure with the archive's address,
// version, display version, length and Ed25519 signature (base64), and HTML release notes in
// the description.
//
//   <item><title>2.4.0</title><description><![CDATA[<ul><li>…</li></ul>]]></description>
//     <enclosure url="https://…/Velmora-2.4.0.tar.gz" sparkle:version="240"
//                sparkle:shortVersionString="2.4.0" length="123456" sparkle:edSignature="…"/></item>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace velmora {

struct AppcastItem {
    QString version;  // the display version, compared as a version number
    QUrl url;
    qint64 length = -1;  // -1 when the feed gives none
    QByteArray signature;
    QString description;
    friend bool operator==(const AppcastItem&, const AppcastItem&) = default;
};

// Items without an enclosure address or version are left out; a feed that is no XML gives none.
QList<AppcastItem> parseAppcast(const QByteArray& xml);
// The newest item whose version is above the running one.
std::optional<AppcastItem> newestNewerItem(const QList<AppcastItem>& items, const QString& runningVersion);

}  // namespace velmora
