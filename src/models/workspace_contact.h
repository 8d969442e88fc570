#pragma once
// A person the user can invite or look up: a teammate with an account, or an outside guest of
// the workspace's events, with how often they were invited.
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"

namespace velmora {

struct WorkspaceContact {
    QString email;  // lower case
    std::optional<QString> name;
    std::optional<QString> avatarUrl;
    qint64 uses = 0;
    bool isMember = false;  // without "is_member": whether a user id came
    std::optional<QUuid> userId;
    QList<QUuid> workspaceIds;

    // The name when it is not empty, else the address.
    QString displayName() const;

    // The guest field's choices while the user types: contacts not left out (the list and the
    // user's own address, compared lower-cased) whose address or name holds the trimmed,
    // lower-cased query, at most `limit` of them, in the given order. An empty query matches all.
    static QList<WorkspaceContact> suggestions(const QString& query, const QList<WorkspaceContact>& contacts,
                                               const QList<QString>& excluding, const std::optional<QString>& myEmail,
                                               qint64 limit);

    static WorkspaceContact fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const WorkspaceContact&, const WorkspaceContact&) = default;
};
size_t qHash(const WorkspaceContact& value, size_t seed = 0);

}  // namespace velmora
