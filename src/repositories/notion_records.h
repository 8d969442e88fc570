#pragma once
// The Notion import as it travels between the app and the backend's "notion" function: connected
// Notion workspaces, importable databases and their properties, the databases a workspace
// watches (where their pages land as tasks and how their columns map), the body that adds one,
// the patch that changes one, and the counts of one sync.
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

#include "foundation/enum_table.h"
#include "foundation/json_coding.h"
#include "models/coding_extras.h"

namespace velmora {

// Which pages of a watched database become tasks: the user's (by its person column) or all.
enum class NotionImportScope { mine, all };

template <>
struct EnumTable<NotionImportScope> {
    static constexpr std::array values{EnumCase{NotionImportScope::mine, "mine"}, EnumCase{NotionImportScope::all, "all"}};
    static constexpr NotionImportScope fallback = NotionImportScope::mine;  // any other text
};

struct NotionConnection {
    QUuid id;
    std::optional<QString> workspaceName;  // the Notion workspace's name
    std::optional<QString> ownerEmail;     // the Notion account that connected it
    bool isEnabled = true;

    static NotionConnection fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const NotionConnection&, const NotionConnection&) = default;
};
size_t qHash(const NotionConnection& value, size_t seed = 0);

struct NotionDatabaseSummary {
    QString id;  // Notion's own id, not a UUID
    QString title = QStringLiteral("Untitled");

    static NotionDatabaseSummary fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const NotionDatabaseSummary&, const NotionDatabaseSummary&) = default;
};
size_t qHash(const NotionDatabaseSummary& value, size_t seed = 0);

// One column of a Notion database; `options` are a status or select column's choices.
struct NotionProperty {
    QString id;
    QString name = QStringLiteral("Property");
    QString type = QStringLiteral("unknown");
    QStringList options;

    static NotionProperty fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const NotionProperty&, const NotionProperty&) = default;
};
size_t qHash(const NotionProperty& value, size_t seed = 0);

// The property id that feeds each task field; none: that field is not imported.
struct NotionPropertyMap {
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> deadline;
    std::optional<QString> startDate;
    std::optional<QString> priority;
    std::optional<QString> estimate;
    std::optional<QString> status;
    std::optional<QString> attachments;

    static NotionPropertyMap fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const NotionPropertyMap&, const NotionPropertyMap&) = default;
};
size_t qHash(const NotionPropertyMap& value, size_t seed = 0);

struct NotionWatchedDatabase {
    QUuid id;
    std::optional<QUuid> connectionId;
    QString notionDatabaseId;
    std::optional<QString> databaseTitle;
    std::optional<QUuid> targetProjectId;  // none: the Inbox
    NotionImportScope importScope = NotionImportScope::mine;
    std::optional<QString> personPropertyId;
    NotionPropertyMap propertyMap;
    QMap<QString, QString> statusMap;  // Notion status option → task status raw value
    bool importAttachments = true;
    bool writeBack = true;
    bool autoSync = false;
    std::optional<QDateTime> lastSyncedAt;

    // The title, or "Database" when it is missing or empty.
    QString displayTitle() const;

    static NotionWatchedDatabase fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const NotionWatchedDatabase&, const NotionWatchedDatabase&) = default;
};
size_t qHash(const NotionWatchedDatabase& value, size_t seed = 0);

// The body that adds a database to the watched list; the import sheet sets "add-watched".
struct NotionWatchInput {
    QString action = QStringLiteral("add-watched");
    QUuid connectionId;
    QString databaseId;
    std::optional<QString> databaseTitle;
    std::optional<QUuid> targetProjectId;
    NotionImportScope importScope = NotionImportScope::mine;
    std::optional<QString> personPropertyId;
    NotionPropertyMap propertyMap;
    QMap<QString, QString> statusMap;
    bool importAttachments = true;
    bool writeBack = true;
    bool autoSync = false;

    void toJson(JsonOut& out) const;
};

// Changes to a watched database: unset fields are left out (the stored value stays); the target
// project and the person property can also be cleared (written as null).
struct NotionWatchPatch {
    PatchField<QUuid> targetProjectId;
    std::optional<NotionImportScope> importScope;
    PatchField<QString> personPropertyId;
    std::optional<NotionPropertyMap> propertyMap;
    std::optional<QMap<QString, QString>> statusMap;
    std::optional<bool> importAttachments;
    std::optional<bool> writeBack;
    std::optional<bool> autoSync;

    void toJson(JsonOut& out) const;
};

struct NotionSyncOutcome {
    qint64 scanned = 0;
    qint64 created = 0;
    qint64 updated = 0;
    qint64 skipped = 0;

    // "Imported 5, updated 2", "Imported 1 task", "Updated 3 tasks", "Nothing new to import".
    QString summary() const;

    static NotionSyncOutcome fromJson(const JsonIn& in);
    friend bool operator==(const NotionSyncOutcome&, const NotionSyncOutcome&) = default;
};
size_t qHash(const NotionSyncOutcome& value, size_t seed = 0);

}  // namespace velmora
