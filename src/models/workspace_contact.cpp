#include "models/workspace_contact.h"

#include <QSet>

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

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
        // Addresses are stored lower-cased, so this rarely copies.
        const QString email = contact.email.toLower();
        if (excluded.contains(email)) continue;
        if (!needle.isEmpty() && !email.contains(needle)) {
            if (!contact.name || !contact.name->toLower().contains(needle)) continue;
        }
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
