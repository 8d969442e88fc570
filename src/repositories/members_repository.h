#pragma once
// Who belongs to a workspace: member rows with their profiles, profiles by id, the nickname a
// workspace gives a member, and the people of a member list without the AI teammates.
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "models/profile.h"
#include "models/workspace.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class MembersRepositoring {
public:
    virtual ~MembersRepositoring() = default;
    // The workspace's members, each with its profile, in the backend's order. When the one
    // embedded read fails for any reason, two plain reads build the same list; only their
    // failure is reported.
    virtual QCoro::Task<QList<WorkspaceMember>> members(QUuid workspaceId) = 0;
    // Ids without a visible profile give nothing.
    virtual QCoro::Task<QList<Profile>> profiles(QList<QUuid> ids) = 0;
    // Sends the nickname without blanks around it (line breaks stay); the caller checks it.
    // The nickname as the backend stored it, none when cleared.
    virtual QCoro::Task<std::optional<QString>> setNickname(QString nickname, QUuid userId, QUuid workspaceId) = 0;
};

class SupabaseMembersRepository final : public MembersRepositoring {
public:
    explicit SupabaseMembersRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<WorkspaceMember>> members(QUuid workspaceId) override;
    QCoro::Task<QList<Profile>> profiles(QList<QUuid> ids) override;
    QCoro::Task<std::optional<QString>> setNickname(QString nickname, QUuid userId, QUuid workspaceId) override;

    // The member rows, then their profiles by user id (a member without a visible profile keeps
    // none).
    QCoro::Task<QList<WorkspaceMember>> membersFallback(QUuid workspaceId);

    // The members whose profile is not an AI teammate's, in order; members without a profile stay.
    static QList<WorkspaceMember> humanProfiles(const QList<WorkspaceMember>& members);

private:
    SupabaseClient& client_;
};

}  // namespace velmora
