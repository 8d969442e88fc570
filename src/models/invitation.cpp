#include "models/invitation.h"

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

Invitation Invitation::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .email = in.required<QString>("email"_L1),
        .role = in.defaulted<MemberRole>("role"_L1, MemberRole::member),
        .invitedBy = in.optional<QUuid>("invited_by"_L1),
        .token = in.defaulted<QString>("token"_L1, QString()),
        .status = in.defaulted<InvitationStatus>("status"_L1, InvitationStatus::pendingApproval),
        .acceptedAt = in.optional<QDateTime>("accepted_at"_L1),
        .expiresAt = in.optional<QDateTime>("expires_at"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
    };
}

void Invitation::toJson(JsonOut& out) const { writeFields(out, true); }

void Invitation::toSnapshotJson(JsonOut& out) const { writeFields(out, false); }

void Invitation::writeFields(JsonOut& out, bool withSecret) const {
    out.write("id"_L1, id);
    out.write("email"_L1, email);
    out.write("role"_L1, role);
    if (withSecret) out.write("token"_L1, token);
    out.write("status"_L1, status);
    out.write("workspace_id"_L1, workspaceId);
    out.writeIfPresent("invited_by"_L1, invitedBy);
    out.writeIfPresent("accepted_at"_L1, acceptedAt);
    out.writeIfPresent("expires_at"_L1, expiresAt);
    out.writeIfPresent("created_at"_L1, createdAt);
}

size_t qHash(const Invitation& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.workspaceId).add(v.email).add(v.role).add(v.invitedBy).add(v.token).add(v.status)
        .add(v.acceptedAt).add(v.expiresAt).add(v.createdAt)
        .result();
}

}  // namespace velmora
