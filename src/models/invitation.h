#pragma once
// An e-mail address invited into a workspace with a role, waiting for approval.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/shared_enums.h"

namespace velmora {

enum class InvitationStatus { pendingApproval, approved, rejected };

template <>
struct EnumTable<InvitationStatus> {
    static constexpr std::array values{EnumCase{InvitationStatus::pendingApproval, "pending_approval"},
                                       EnumCase{InvitationStatus::approved, "approved"},
                                       EnumCase{InvitationStatus::rejected, "rejected"}};
    static constexpr InvitationStatus fallback = InvitationStatus::pendingApproval;
};

struct Invitation {
    QUuid id;
    QUuid workspaceId;
    QString email;
    MemberRole role = MemberRole::member;
    std::optional<QUuid> invitedBy;
    QString token;  // the secret part of the invitation link; only held, never shown or logged
    InvitationStatus status = InvitationStatus::pendingApproval;
    std::optional<QDateTime> acceptedAt;
    std::optional<QDateTime> expiresAt;
    std::optional<QDateTime> createdAt;

    static Invitation fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    // The copy kept in snapshots: everything but the token.
    void toSnapshotJson(JsonOut& out) const;
    friend bool operator==(const Invitation&, const Invitation&) = default;

private:
    void writeFields(JsonOut& out, bool withSecret) const;
};
size_t qHash(const Invitation& value, size_t seed = 0);

}  // namespace velmora
