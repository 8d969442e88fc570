#include "models/knowledge.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

#include "foundation/hashing.h"
#include "models/text_folding.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

bool isAscii(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// The user-perceived characters of a text, each in composed form so that canonically
// equivalent characters compare equal.
std::vector<QString> graphemes(const QString& text) {
    std::vector<QString> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start) end = text.size();
        out.push_back(text.mid(start, end - start).normalized(QString::NormalizationForm_C));
        start = end;
    }
    return out;
}

bool isAsciiAlphanumeric(QStringView cluster) {
    if (cluster.size() != 1) return false;
    const char16_t c = cluster.front().unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

QString digitsOf(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9') digits += c;
    return digits;
}

}  // namespace

// ---- entries --------------------------------------------------------------------------

KnowledgeEntry KnowledgeEntry::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .title = in.defaulted<QString>("title"_L1, QString()),
        .body = in.defaulted<QString>("body"_L1, QString()),
        .bodyRich = in.optional<JSONValue>("body_rich"_L1),
        .type = in.defaulted<KnowledgeEntryType>("type"_L1, KnowledgeEntryType::note),
        .sourceTaskId = in.optional<QUuid>("source_task_id"_L1),
        .sourceCommentId = in.optional<QUuid>("source_comment_id"_L1),
        .sourceRecordingId = in.optional<QUuid>("source_recording_id"_L1),
        .createdBy = in.optional<QUuid>("created_by"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
        .updatedAt = in.optional<QDateTime>("updated_at"_L1),
    };
}

void KnowledgeEntry::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("workspace_id"_L1, workspaceId);
    out.write("title"_L1, title);
    out.write("body"_L1, body);
    out.writeIfPresent("body_rich"_L1, bodyRich);
    out.write("type"_L1, type);
    out.writeIfPresent("source_task_id"_L1, sourceTaskId);
    out.writeIfPresent("source_comment_id"_L1, sourceCommentId);
    out.writeIfPresent("source_recording_id"_L1, sourceRecordingId);
    out.writeIfPresent("created_by"_L1, createdBy);
    out.writeIfPresent("created_at"_L1, createdAt);
    out.writeIfPresent("updated_at"_L1, updatedAt);
}

size_t qHash(const KnowledgeEntry& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.workspaceId).add(v.title).add(v.body).add(v.bodyRich).add(v.type).add(v.sourceTaskId)
        .add(v.sourceCommentId).add(v.sourceRecordingId).add(v.createdBy).add(v.createdAt).add(v.updatedAt)
        .result();
}

// ---- tags -----------------------------------------------------------------------------

QString KnowledgeTag::makeSlug(const QString& name) {
    const QString folded = withoutDiacritics(name).toLower();
    QString dashed;
    for (const QString& cluster : graphemes(folded)) dashed += isAsciiAlphanumeric(cluster) ? cluster : u"-"_s;
    return dashed.split(u'-', Qt::SkipEmptyParts).join(u'-');
}

namespace {
// The bounded table walk over any two sequences of comparable characters.
template <class Seq>
qint64 boundedDistance(const Seq& first, const Seq& second, qint64 limit) {
    const qint64 n = qint64(first.size());
    const qint64 m = qint64(second.size());
    if (std::abs(n - m) > limit) return limit + 1;
    std::vector<qint64> previous(std::size_t(m) + 1);
    std::vector<qint64> current(std::size_t(m) + 1);
    for (qint64 j = 0; j <= m; ++j) previous[std::size_t(j)] = j;
    for (qint64 i = 1; i <= n; ++i) {
        current[0] = i;
        qint64 smallest = i;
        for (qint64 j = 1; j <= m; ++j) {
            const qint64 cost = first[i - 1] == second[j - 1] ? 0 : 1;
            current[std::size_t(j)] = std::min({previous[std::size_t(j)] + 1, current[std::size_t(j - 1)] + 1,
                                                previous[std::size_t(j - 1)] + cost});
            smallest = std::min(smallest, current[std::size_t(j)]);
        }
        if (smallest > limit) return limit + 1;
        std::swap(previous, current);
    }
    return previous[std::size_t(m)];
}
}  // namespace

qint64 KnowledgeTag::editDistance(const QString& a, const QString& b, qint64 limit) {
    // Slugs are plain ASCII, where every character stands alone; only other texts need the
    // walk over user-perceived characters. A CR LF pair is one character, so it takes the walk.
    const auto standsAlone = [](const QString& t) { return isAscii(t) && !t.contains(u"\r\n"_s); };
    if (standsAlone(a) && standsAlone(b)) return boundedDistance(QStringView(a), QStringView(b), limit);
    return boundedDistance(graphemes(a), graphemes(b), limit);
}

std::optional<KnowledgeTag> KnowledgeTag::nearDuplicateOf(const QString& typed, const QList<KnowledgeTag>& tags) {
    const QString slug = makeSlug(typed);
    if (slug.size() < 5) return std::nullopt;
    const qint64 limit = slug.size() < 9 ? 1 : 2;
    const QString digits = digitsOf(slug);
    const KnowledgeTag* best = nullptr;
    qint64 bestDistance = 0;
    for (const KnowledgeTag& tag : tags) {
        if (tag.slug == slug) return std::nullopt;
        if (!digits.isEmpty() && digitsOf(tag.slug) != digits) continue;
        const qint64 distance = editDistance(slug, tag.slug, limit);
        if (distance > limit) continue;
        if (!best || distance < bestDistance) {
            best = &tag;
            bestDistance = distance;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

KnowledgeTag KnowledgeTag::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .name = in.required<QString>("name"_L1),
        .slug = in.defaulted<QString>("slug"_L1, QString()),
        .color = in.defaulted<QString>("color"_L1, u"#6366f1"_s),
        .createdBy = in.optional<QUuid>("created_by"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
    };
}

void KnowledgeTag::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("workspace_id"_L1, workspaceId);
    out.write("name"_L1, name);
    out.write("slug"_L1, slug);
    out.write("color"_L1, color);
    out.writeIfPresent("created_by"_L1, createdBy);
    out.writeIfPresent("created_at"_L1, createdAt);
}

size_t qHash(const KnowledgeTag& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.workspaceId).add(v.name).add(v.slug).add(v.color).add(v.createdBy).add(v.createdAt).result();
}

// ---- items ----------------------------------------------------------------------------

KnowledgeItem KnowledgeItem::fromJson(const JsonIn& in) {
    return {
        .entry = in.required<KnowledgeEntry>("entry"_L1),
        .tags = in.defaulted<QList<KnowledgeTag>>("tags"_L1, {}),
        .attachments = in.defaulted<QList<KnowledgeAttachment>>("attachments"_L1, {}),
    };
}

void KnowledgeItem::toJson(JsonOut& out) const {
    out.write("entry"_L1, entry);
    out.write("tags"_L1, tags);
    out.write("attachments"_L1, attachments);
}

size_t qHash(const KnowledgeItem& v, size_t seed) {
    return Hasher(seed).add(v.entry).add(v.tags).add(v.attachments).result();
}

// ---- payloads -------------------------------------------------------------------------

void KnowledgeTagInsert::toJson(JsonOut& out) const {
    out.write("workspace_id"_L1, workspaceId);
    out.write("name"_L1, name);
    out.write("slug"_L1, slug);
    out.write("color"_L1, color);
    out.writeIfPresent("created_by"_L1, createdBy);
}

void KnowledgeEntryInsert::toJson(JsonOut& out) const {
    out.write("workspace_id"_L1, workspaceId);
    out.write("title"_L1, title);
    out.write("body"_L1, body);
    out.writeIfPresent("body_rich"_L1, bodyRich);
    out.write("type"_L1, type);
    out.writeIfPresent("source_task_id"_L1, sourceTaskId);
    out.writeIfPresent("source_comment_id"_L1, sourceCommentId);
    out.writeIfPresent("created_by"_L1, createdBy);
    out.writeIfPresent("source_recording_id"_L1, sourceRecordingId);
}

void KnowledgeEntryPatch::toJson(JsonOut& out) const {
    out.writeIfPresent("title"_L1, title);
    out.writeIfPresent("body"_L1, body);
    out.writePatch("body_rich"_L1, bodyRich);
}

std::optional<QString> KnowledgeSearchParams::cleanedQuery(const QString& typed) {
    QString text = typed.trimmed();
    if (text.isEmpty()) return std::nullopt;
    static const QString reserved = u",()*:%\"'\\"_s;
    for (QChar& c : text)
        if (reserved.contains(c)) c = u' ';
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

void KnowledgeSearchParams::toJson(JsonOut& out) const {
    out.write("p_workspace"_L1, workspace);
    out.writeIfPresent("p_query"_L1, query);
    out.writeIfPresent("p_type"_L1, type);
    out.writeIfPresent("p_tag_ids"_L1, tagIds);
}

KnowledgeEntryTag KnowledgeEntryTag::fromJson(const JsonIn& in) {
    return {.entryId = in.required<QUuid>("entry_id"_L1), .tagId = in.required<QUuid>("tag_id"_L1)};
}

void KnowledgeEntryTag::toJson(JsonOut& out) const {
    out.write("entry_id"_L1, entryId);
    out.write("tag_id"_L1, tagId);
}

size_t qHash(const KnowledgeEntryTag& v, size_t seed) {
    return Hasher(seed).add(v.entryId).add(v.tagId).result();
}

void KnowledgeMergeParams::toJson(JsonOut& out) const {
    out.write("p_from"_L1, from);
    out.write("p_into"_L1, into);
}

}  // namespace velmora
