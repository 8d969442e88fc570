#include "repositories/notion_records.h"

#include <QJsonObject>

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// A JSON object of texts; missing or null gives an empty map, anything else that is not an
// object of texts fails the record.
QMap<QString, QString> textMap(const JsonIn& in, QLatin1StringView key) {
    const QJsonValue raw = in.raw(key);
    QMap<QString, QString> map;
    if (raw.isUndefined() || raw.isNull()) return map;
    if (!raw.isObject()) in.fail(key, u"Expected to decode Dictionary but found "_s + jsonTypeName(raw));
    const QJsonObject object = raw.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString()) in.fail(key, u"Expected to decode String but found "_s + jsonTypeName(it.value()));
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

QJsonObject textObject(const QMap<QString, QString>& map) {
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it) object.insert(it.key(), it.value());
    return object;
}

size_t hashTextMap(const QMap<QString, QString>& map, size_t seed) {
    Hasher hasher(seed);
    hasher.add(qint64(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it) hasher.add(it.key()).add(it.value());
    return hasher.result();
}

// How a watch imports, as both the watched database and the body that adds one write it.
void writeImportSettings(JsonOut& out, NotionImportScope importScope, const std::optional<QString>& personPropertyId,
                         const NotionPropertyMap& propertyMap, const QMap<QString, QString>& statusMap, bool importAttachments,
                         bool writeBack, bool autoSync) {
    out.write("import_scope"_L1, importScope);
    out.writeIfPresent("person_property_id"_L1, personPropertyId);
    out.write("property_map"_L1, propertyMap);
    out.writeRaw("status_map"_L1, textObject(statusMap));
    out.write("import_attachments"_L1, importAttachments);
    out.write("write_back"_L1, writeBack);
    out.write("auto_sync"_L1, autoSync);
}

// "1 task", "3 tasks".
QString tasksText(qint64 count) { return QString::number(count) + (count == 1 ? u" task"_s : u" tasks"_s); }

}  // namespace

NotionConnection NotionConnection::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .workspaceName = in.optional<QString>("notion_workspace_name"_L1),
        .ownerEmail = in.optional<QString>("owner_email"_L1),
        .isEnabled = in.defaulted<bool>("is_enabled"_L1, true),
    };
}

void NotionConnection::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.writeIfPresent("notion_workspace_name"_L1, workspaceName);
    out.writeIfPresent("owner_email"_L1, ownerEmail);
    out.write("is_enabled"_L1, isEnabled);
}

size_t qHash(const NotionConnection& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.workspaceName).add(v.ownerEmail).add(v.isEnabled).result();
}

NotionDatabaseSummary NotionDatabaseSummary::fromJson(const JsonIn& in) {
    return {.id = in.required<QString>("id"_L1), .title = in.defaulted<QString>("title"_L1, u"Untitled"_s)};
}

void NotionDatabaseSummary::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("title"_L1, title);
}

size_t qHash(const NotionDatabaseSummary& v, size_t seed) { return Hasher(seed).add(v.id).add(v.title).result(); }

NotionProperty NotionProperty::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QString>("id"_L1),
        .name = in.defaulted<QString>("name"_L1, u"Property"_s),
        .type = in.defaulted<QString>("type"_L1, u"unknown"_s),
        .options = in.defaulted<QList<QString>>("options"_L1, {}),
    };
}

void NotionProperty::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("name"_L1, name);
    out.write("type"_L1, type);
    out.write("options"_L1, QList<QString>(options));
}

size_t qHash(const NotionProperty& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.name).add(v.type).add(QList<QString>(v.options)).result();
}

NotionPropertyMap NotionPropertyMap::fromJson(const JsonIn& in) {
    return {
        .title = in.optional<QString>("title"_L1),
        .description = in.optional<QString>("description"_L1),
        .deadline = in.optional<QString>("deadline"_L1),
        .startDate = in.optional<QString>("start_date"_L1),
        .priority = in.optional<QString>("priority"_L1),
        .estimate = in.optional<QString>("estimate"_L1),
        .status = in.optional<QString>("status"_L1),
        .attachments = in.optional<QString>("attachments"_L1),
    };
}

void NotionPropertyMap::toJson(JsonOut& out) const {
    out.writeIfPresent("title"_L1, title);
    out.writeIfPresent("description"_L1, description);
    out.writeIfPresent("deadline"_L1, deadline);
    out.writeIfPresent("start_date"_L1, startDate);
    out.writeIfPresent("priority"_L1, priority);
    out.writeIfPresent("estimate"_L1, estimate);
    out.writeIfPresent("status"_L1, status);
    out.writeIfPresent("attachments"_L1, attachments);
}

size_t qHash(const NotionPropertyMap& v, size_t seed) {
    return Hasher(seed)
        .add(v.title).add(v.description).add(v.deadline).add(v.startDate).add(v.priority).add(v.estimate).add(v.status)
        .add(v.attachments)
        .result();
}

QString NotionWatchedDatabase::displayTitle() const {
    return databaseTitle && !databaseTitle->isEmpty() ? *databaseTitle : u"Database"_s;
}

NotionWatchedDatabase NotionWatchedDatabase::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .connectionId = in.optional<QUuid>("connection_id"_L1),
        .notionDatabaseId = in.defaulted<QString>("notion_database_id"_L1, QString()),
        .databaseTitle = in.optional<QString>("database_title"_L1),
        .targetProjectId = in.optional<QUuid>("target_project_id"_L1),
        .importScope = in.defaulted<NotionImportScope>("import_scope"_L1, NotionImportScope::mine),
        .personPropertyId = in.optional<QString>("person_property_id"_L1),
        .propertyMap = in.defaulted<NotionPropertyMap>("property_map"_L1, {}),
        .statusMap = textMap(in, "status_map"_L1),
        .importAttachments = in.defaulted<bool>("import_attachments"_L1, true),
        .writeBack = in.defaulted<bool>("write_back"_L1, true),
        .autoSync = in.defaulted<bool>("auto_sync"_L1, false),
        .lastSyncedAt = in.optional<QDateTime>("last_synced_at"_L1),
    };
}

void NotionWatchedDatabase::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.writeIfPresent("connection_id"_L1, connectionId);
    out.write("notion_database_id"_L1, notionDatabaseId);
    out.writeIfPresent("database_title"_L1, databaseTitle);
    out.writeIfPresent("target_project_id"_L1, targetProjectId);
    writeImportSettings(out, importScope, personPropertyId, propertyMap, statusMap, importAttachments, writeBack, autoSync);
    out.writeIfPresent("last_synced_at"_L1, lastSyncedAt);
}

size_t qHash(const NotionWatchedDatabase& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.connectionId).add(v.notionDatabaseId).add(v.databaseTitle).add(v.targetProjectId).add(v.importScope)
        .add(v.personPropertyId).add(qHash(v.propertyMap)).add(hashTextMap(v.statusMap, 0)).add(v.importAttachments)
        .add(v.writeBack).add(v.autoSync).add(v.lastSyncedAt)
        .result();
}

void NotionWatchInput::toJson(JsonOut& out) const {
    out.write("action"_L1, action);
    out.write("connection_id"_L1, connectionId);
    out.write("database_id"_L1, databaseId);
    out.writeIfPresent("database_title"_L1, databaseTitle);
    out.writeIfPresent("target_project_id"_L1, targetProjectId);
    writeImportSettings(out, importScope, personPropertyId, propertyMap, statusMap, importAttachments, writeBack, autoSync);
}

void NotionWatchPatch::toJson(JsonOut& out) const {
    out.writePatch("target_project_id"_L1, targetProjectId);
    out.writeIfPresent("import_scope"_L1, importScope);
    out.writePatch("person_property_id"_L1, personPropertyId);
    out.writeIfPresent("property_map"_L1, propertyMap);
    if (statusMap) out.writeRaw("status_map"_L1, textObject(*statusMap));
    out.writeIfPresent("import_attachments"_L1, importAttachments);
    out.writeIfPresent("write_back"_L1, writeBack);
    out.writeIfPresent("auto_sync"_L1, autoSync);
}

QString NotionSyncOutcome::summary() const {
    if (created > 0 && updated > 0) return u"Imported %1, updated %2"_s.arg(created).arg(updated);
    if (created > 0) return u"Imported "_s + tasksText(created);
    if (updated > 0) return u"Updated "_s + tasksText(updated);
    return u"Nothing new to import"_s;
}

NotionSyncOutcome NotionSyncOutcome::fromJson(const JsonIn& in) {
    return {
        .scanned = in.defaulted<qint64>("scanned"_L1, 0),
        .created = in.defaulted<qint64>("created"_L1, 0),
        .updated = in.defaulted<qint64>("updated"_L1, 0),
        .skipped = in.defaulted<qint64>("skipped"_L1, 0),
    };
}

size_t qHash(const NotionSyncOutcome& v, size_t seed) {
    return Hasher(seed).add(v.scanned).add(v.created).add(v.updated).add(v.skipped).result();
}

}  // namespace velmora
