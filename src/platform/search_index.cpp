#include "platform/search_index.h"

#include "foundation/files.h"
#include "platform/platform_logging.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace velmora {

namespace {
QJsonValue dateValue(const std::optional<QDateTime>& date) {
    return date ? QJsonValue(date->toUTC().toString(Qt::ISODateWithMs)) : QJsonValue();
}
std::optional<QDateTime> dateFrom(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!date.isValid()) return std::nullopt;
    return date.toUTC();
}
}  // namespace

QJsonObject SearchableItem::toJson() const {
    QJsonObject o;
    o.insert(u"uniqueIdentifier", uniqueIdentifier);
    o.insert(u"domainIdentifier", domainIdentifier);
    o.insert(u"contentType", contentType);
    o.insert(u"title", title);
    if (contentDescription) o.insert(u"contentDescription", *contentDescription);
    o.insert(u"keywords", QJsonArray::fromStringList(keywords));
    if (contentCreationDate) o.insert(u"contentCreationDate", dateValue(contentCreationDate));
    if (contentModificationDate) o.insert(u"contentModificationDate", dateValue(contentModificationDate));
    if (dueDate) o.insert(u"dueDate", dateValue(dueDate));
    if (rankingHint) o.insert(u"rankingHint", *rankingHint);
    if (expirationDate) o.insert(u"expirationDate", dateValue(expirationDate));
    return o;
}

SearchableItem SearchableItem::fromJson(const QJsonObject& o) {
    SearchableItem item;
    item.uniqueIdentifier = o.value(u"uniqueIdentifier").toString();
    item.domainIdentifier = o.value(u"domainIdentifier").toString();
    item.contentType = o.value(u"contentType").toString(item.contentType);
    item.title = o.value(u"title").toString();
    if (o.value(u"contentDescription").isString()) item.contentDescription = o.value(u"contentDescription").toString();
    for (const QJsonValue& k : o.value(u"keywords").toArray()) item.keywords.append(k.toString());
    item.contentCreationDate = dateFrom(o.value(u"contentCreationDate"));
    item.contentModificationDate = dateFrom(o.value(u"contentModificationDate"));
    item.dueDate = dateFrom(o.value(u"dueDate"));
    if (o.value(u"rankingHint").isDouble()) item.rankingHint = o.value(u"rankingHint").toDouble();
    item.expirationDate = dateFrom(o.value(u"expirationDate"));
    return item;
}

LocalSearchIndexFile::LocalSearchIndexFile(QString path) : path_(std::move(path)) {
    if (path_.isEmpty()) path_ = QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("search-index.json"));
}

QList<SearchableItem> LocalSearchIndexFile::items() const {
    std::optional<QByteArray> data;
    try {
        data = readFileIfExists(path_);
    } catch (const FileError& e) {
        qCWarning(lcPlatform) << "search index unreadable:" << e.reason();
    }
    if (!data) return {};
    QList<SearchableItem> result;
    for (const QJsonValue& v : QJsonDocument::fromJson(*data).object().value(u"items").toArray())
        if (v.isObject()) result.append(SearchableItem::fromJson(v.toObject()));
    return result;
}

void LocalSearchIndexFile::write(const QList<SearchableItem>& items) const {
    QJsonArray array;
    for (const SearchableItem& item : items) array.append(item.toJson());
    QJsonObject root;
    root.insert(u"version", 1);
    root.insert(u"items", array);
    try {
        writeFileAtomically(path_, QJsonDocument(root).toJson(QJsonDocument::Compact));
    } catch (const FileError& e) {
        throw SearchIndexError(e.what());
    }
}

QCoro::Task<void> LocalSearchIndexFile::indexItems(QList<SearchableItem> items) {
    QMap<QString, SearchableItem> byId;
    for (const SearchableItem& item : this->items()) byId.insert(item.uniqueIdentifier, item);
    for (const SearchableItem& item : items) byId.insert(item.uniqueIdentifier, item);
    write(byId.values());
    co_return;
}

QCoro::Task<void> LocalSearchIndexFile::deleteItems(QStringList identifiers) {
    QList<SearchableItem> kept;
    for (const SearchableItem& item : items())
        if (!identifiers.contains(item.uniqueIdentifier)) kept.append(item);
    write(kept);
    co_return;
}

QCoro::Task<void> LocalSearchIndexFile::deleteAllItems() {
    write({});
    co_return;
}

}  // namespace velmora
