#include "updates/appcast.h"

#include <QVersionNumber>
#include <QXmlStreamReader>

namespace velmora {
using namespace Qt::StringLiterals;

QList<AppcastItem> parseAppcast(const QByteArray& xml) {
    QList<AppcastItem> items;
    QXmlStreamReader reader(xml);
    std::optional<AppcastItem> item;
    QString title;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            if (name == "item"_L1) {
                item = AppcastItem();
                title.clear();
            } else if (item && name == "title"_L1) {
                title = reader.readElementText().trimmed();
            } else if (item && name == "description"_L1) {
                item->description = reader.readElementText();
            } else if (item && name == "enclosure"_L1) {
                const QXmlStreamAttributes attributes = reader.attributes();
                const auto attribute = [&attributes](QLatin1StringView local) {
                    for (const QXmlStreamAttribute& a : attributes)
                        if (a.name() == local || a.qualifiedName().endsWith(u':' + QString(local))) return a.value().toString();
                    return QString();
                };
                item->url = QUrl(attribute("url"_L1));
                item->version = attribute("shortVersionString"_L1);
                if (item->version.isEmpty()) item->version = attribute("version"_L1);
                bool ok = false;
                const qint64 length = attribute("length"_L1).toLongLong(&ok);
                item->length = ok ? length : -1;
                item->signature = QByteArray::fromBase64(attribute("edSignature"_L1).toLatin1());
            }
        } else if (reader.isEndElement() && reader.name() == "item"_L1 && item) {
            if (item->version.isEmpty()) item->version = title;
            if (item->url.isValid() && !item->url.isEmpty() && !item->version.isEmpty()) items.append(*item);
            item.reset();
        }
    }
    if (reader.hasError()) return {};
    return items;
}

std::optional<AppcastItem> newestNewerItem(const QList<AppcastItem>& items, const QString& runningVersion) {
    const QVersionNumber running = QVersionNumber::fromString(runningVersion);
    std::optional<AppcastItem> newest;
    for (const AppcastItem& item : items) {
        const QVersionNumber version = QVersionNumber::fromString(item.version);
        if (version <= running) continue;
        if (!newest || version > QVersionNumber::fromString(newest->version)) newest = item;
    }
    return newest;
}

}  // namespace velmora
