#pragma once
// The knowledge base: saved entries, the workspace's tags with their slug and near-duplicate
// rules, the items the knowledge screen lists, and what it sends to the backend.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/json_value.h"
#include "models/knowledge_attachment.h"

namespace velmora {

enum class KnowledgeEntryType { question, solution, note };

template <>
struct EnumTable<KnowledgeEntryType> {
    static constexpr std::array values{EnumCase{KnowledgeEntryType::question, "question"},
                                       EnumCase{KnowledgeEntryType::solution, "solution"},
                                       EnumCase{KnowledgeEntryType::note, "note"}};
    static constexpr KnowledgeEntryType fallback = KnowledgeEntryType::note;
};

struct KnowledgeEntry {
    QUuid id;
    QUuid workspaceId;
    QString title;
    QString body;                       // plain text
    std::optional<JSONValue> bodyRich;  // the same body as a rich document
    KnowledgeEntryType type = KnowledgeEntryType::note;
    std::optional<QUuid> sourceTaskId;
    std::optional<QUuid> sourceCommentId;
    std::optional<QUuid> sourceRecordingId;
    std::optional<QUuid> createdBy;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static KnowledgeEntry fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const KnowledgeEntry&, const KnowledgeEntry&) = default;
};
size_t qHash(const KnowledgeEntry& value, size_t seed = 0);

struct KnowledgeTag {
    QUuid id;
    QUuid workspaceId;
    QString name;
    QString slug;  // the name's key within the workspace
    QString color = QStringLiteral("#6366f1");
    std::optional<QUuid> createdBy;
    std::optional<QDateTime> createdAt;

    // Lower-case ASCII letters and digits joined by single "-": "Café Menu" gives "cafe-menu".
    static QString makeSlug(const QString& name);
    // The tag the typed name most likely meant, or none (also none when the slug exists).
    static std::optional<KnowledgeTag> nearDuplicateOf(const QString& typed, const QList<KnowledgeTag>& tags);
    // Edit distance over user-perceived characters; any value above `limit` means "too far".
    static qint64 editDistance(const QString& a, const QString& b, qint64 limit);

    static KnowledgeTag fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const KnowledgeTag&, const KnowledgeTag&) = default;
};
size_t qHash(const KnowledgeTag& value, size_t seed = 0);

// One entry with its tags and attachments, as the knowledge screen lists and caches it.
struct KnowledgeItem {
    KnowledgeEntry entry;
    QList<KnowledgeTag> tags;
    QList<KnowledgeAttachment> attachments;

    QUuid id() const { return entry.id; }

    static KnowledgeItem fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const KnowledgeItem&, const KnowledgeItem&) = default;
};
size_t qHash(const KnowledgeItem& value, size_t seed = 0);

// ---- write payloads and procedure parameters -----------------------------------------------

struct KnowledgeTagInsert {
    QUuid workspaceId;
    QString name;
    QString slug;
    QString color;
    std::optional<QUuid> createdBy;

    void toJson(JsonOut& out) const;
};

struct KnowledgeEntryInsert {
    QUuid workspaceId;
    QString title;
    QString body;
    std::optional<JSONValue> bodyRich;  // a present null document is sent as null
    QString type;                       // raw value of a KnowledgeEntryType
    std::optional<QUuid> sourceTaskId;
    std::optional<QUuid> sourceCommentId;
    std::optional<QUuid> createdBy;
    std::optional<QUuid> sourceRecordingId;

    void toJson(JsonOut& out) const;
};

struct KnowledgeEntryPatch {
    std::optional<QString> title;
    std::optional<QString> body;
    PatchField<JSONValue> bodyRich;  // unset: column unchanged; clear: emptied

    void toJson(JsonOut& out) const;
};

struct KnowledgeSearchParams {
    QUuid workspace;
    std::optional<QString> query;
    std::optional<QString> type;
    std::optional<QList<QUuid>> tagIds;

    // The typed search text made safe for the search filter: trimmed, the characters that the
    // filter syntax gives meaning to replaced by spaces, trimmed again; none when empty.
    static std::optional<QString> cleanedQuery(const QString& typed);

    void toJson(JsonOut& out) const;
};

struct KnowledgeEntryTag {
    QUuid entryId;
    QUuid tagId;

    static KnowledgeEntryTag fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const KnowledgeEntryTag&, const KnowledgeEntryTag&) = default;
};
size_t qHash(const KnowledgeEntryTag& value, size_t seed = 0);

struct KnowledgeMergeParams {
    QUuid from;
    QUuid into;

    void toJson(JsonOut& out) const;
};

}  // namespace velmora
