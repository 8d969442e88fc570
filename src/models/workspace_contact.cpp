#include "models/workspace_contact.h"

#include <QSet>

#include <algorithm>

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; }

// The text lower-cased; ASCII text already in lower case comes back without a copy.
QString lowered(const QString& text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && !(c >= u'A' && c <= u'Z'); });
    return plain ? text : text.toLower();
}

// Whether the lower-cased text holds the (lower-case, not empty) needle. Called per contact per
// keystroke, so ASCII text is compared in place instead of copied; other text is lower-cased.
bool loweredContains(const QString& text, const QString& needle) {
    const qsizetype n = text.size();
    const qsizetype m = needle.size();
    const char16_t* hay = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* pin = reinterpret_cast<const char16_t*>(needle.constData());
    for (qsizetype i = 0; i < n; ++i) {
        if (hay[i] >= 0x80) return text.toLower().contains(needle);
        if (i + m > n || asciiLower(hay[i]) != pin[0]) continue;
        qsizetype k = 1;
        while (k < m && hay[i + k] < 0x80 && asciiLower(hay[i + k]) == pin[k]) ++k;
        if (k == m) return true;
    }
    return false;
}

}  // namespace

QString WorkspaceContact::displayName() const {
    if (name && !name->isEmpty()) return *name;
    return email;
}

QList<WorkspaceContact> WorkspaceContact::suggestions(const QString& query, const QList<WorkspaceContact>& contacts,
                                                      const QList<QString>& excluding, const std::optional<QString>& myEmail,
                                                      qint64 limit) {
    QList<WorkspaceContact> picked;
    if (limit <= 0) return picked;
    const QString needle = query.trimmed().toLower();
    QSet<QString> excluded;
    excluded.reserve(excluding.size() + 1);
    for (const QString& address : excluding) excluded.insert(address.toLower());
    if (myEmail && !myEmail->isEmpty()) excluded.insert(myEmail->toLower());

    for (const WorkspaceContact& contact : contacts) {
        // The cheap text test first: most contacts fail it and never need their address hashed.
        if (!needle.isEmpty() && !loweredContains(contact.email, needle)) {
            if (!contact.name || !loweredContains(*contact.name, needle)) continue;
        }
        if (excluded.contains(lowered(contact.email))) continue;
        picked.append(contact);
        if (picked.size() >= limit) break;
    }
    return picked;
}

WorkspaceContact WorkspaceContact::fromJson(const JsonIn& in) {
    const std::optional<QUuid> userId = in.optional<QUuid>("user_id"_L1);
    return {
        .email = in.defaulted<QString>("email"_L1, QString()).toLower(),
        .name = in.optional<QString>("name"_L1),
        .avatarUrl = in.optional<QString>("avatar_url"_L1),
        .uses = in.defaulted<qint64>("uses"_L1, 0),
        .isMember = in.defaulted<bool>("is_member"_L1, userId.has_value()),
        .userId = userId,
        .workspaceIds = in.defaulted<QList<QUuid>>("workspace_ids"_L1, {}),
    };
}

void WorkspaceContact::toJson(JsonOut& out) const {
    out.write("email"_L1, email);
    out.writeIfPresent("name"_L1, name);
    out.writeIfPresent("avatar_url"_L1, avatarUrl);
    out.write("uses"_L1, uses);
    out.write("is_member"_L1, isMember);
    out.writeIfPresent("user_id"_L1, userId);
    out.write("workspace_ids"_L1, workspaceIds);
}

size_t qHash(const WorkspaceContact& c, size_t seed) {
    return Hasher(seed).add(c.email).add(c.name).add(c.avatarUrl).add(c.uses).add(c.isMember).add(c.userId).add(c.workspaceIds).result();
}

}  // namespace velmora
