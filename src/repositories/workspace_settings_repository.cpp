#include "repositories/workspace_settings_repository.h"

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/backend_date.h"
#include "foundation/clock.h"
#include "foundation/uuid_text.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

const QString kMembers = u"workspace_members"_s;
const QString kInvitations = u"invitations"_s;

struct InvitationInsert {
    QUuid workspaceId;
    QString email;
    MemberRole role = MemberRole::member;
    std::optional<QUuid> invitedBy;
    InvitationStatus status = InvitationStatus::pendingApproval;
    std::optional<QUuid> approvedBy;
    std::optional<QString> approvedAt;

    void toJson(JsonOut& out) const {
        out.write("email"_L1, email);
        out.write("role"_L1, role);
        out.write("status"_L1, status);
        out.write("workspace_id"_L1, workspaceId);
        out.writeIfPresent("invited_by"_L1, invitedBy);
        out.writeIfPresent("approved_by"_L1, approvedBy);
        out.writeIfPresent("approved_at"_L1, approvedAt);
    }
};

QJsonObject invitationParams(const QUuid& invitationId) { return {{u"p_invitation_id"_s, uuidUpper(invitationId)}}; }

}  // namespace

QJsonObject SupabaseWorkspaceSettingsRepository::settingsPatch(const WorkspaceSettingsDraft& settings) {
    JsonOut out;
    out.write("name"_L1, settings.name);
    out.writeIfPresent("slug"_L1, settings.slug);
    out.write("task_visibility"_L1, settings.taskVisibility);
    out.write("is_closed"_L1, settings.isClosed);
    out.write("gamification_enabled"_L1, settings.gamificationEnabled);
    out.write("meeting_bot_auto_join_default"_L1, settings.meetingBotAutoJoinDefault);
    out.write("meeting_auto_create_tasks"_L1, settings.meetingAutoCreateTasks);
    out.write("meeting_bot_announce"_L1, settings.meetingBotAnnounce);
    const QString botName = settings.meetingBotName.trimmed();
    out.write("meeting_bot_name"_L1, botName.isEmpty() ? u"Velmora Notetaker"_s : botName);
    out.writeOrNull("meeting_bot_announce_message"_L1, settings.meetingBotAnnounceMessage);
    return out.take();
}

QCoro::Task<Workspace> SupabaseWorkspaceSettingsRepository::fetchWorkspace(QUuid workspaceId) {
    try {
        co_return co_await client_.from(u"workspaces"_s).select().eq(u"id"_s, workspaceId).single().decode<Workspace>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<Workspace> SupabaseWorkspaceSettingsRepository::updateSettings(WorkspaceSettingsDraft settings, QUuid workspaceId) {
    const QJsonObject patch = settingsPatch(settings);
    try {
        co_return co_await client_.from(u"workspaces"_s).update(patch).eq(u"id"_s, workspaceId).select().single().decode<Workspace>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseWorkspaceSettingsRepository::setNotetakerAutoJoin(NotetakerAutoJoin choice, QUuid memberRowId) {
    const QJsonObject patch{{u"notetaker_auto_join"_s, QString(rawValue(choice))}};
    co_await patchMember(patch, memberRowId);
}

QCoro::Task<void> SupabaseWorkspaceSettingsRepository::setMemberRole(MemberRole role, QUuid memberRowId) {
    const QJsonObject patch{{u"role"_s, QString(rawValue(role))}};
    co_await patchMember(patch, memberRowId);
}

QCoro::Task<void> SupabaseWorkspaceSettingsRepository::patchMember(QJsonObject patch, QUuid memberRowId) {
    try {
        co_await client_.from(kMembers).update(patch).eq(u"id"_s, memberRowId).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseWorkspaceSettingsRepository::removeMember(QUuid memberRowId) {
    try {
        co_await client_.from(kMembers).delete_().eq(u"id"_s, memberRowId).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<Invitation>> SupabaseWorkspaceSettingsRepository::fetchUnacceptedInvitations(QUuid workspaceId) {
    try {
        co_return co_await client_.from(kInvitations)
            .select()
            .eq(u"workspace_id"_s, workspaceId)
            .is(u"accepted_at"_s, nullptr)
            .order(u"created_at"_s, false, false)
            .decode<QList<Invitation>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<Invitation> SupabaseWorkspaceSettingsRepository::invite(QString email, MemberRole role, QUuid workspaceId,
                                                                    std::optional<QUuid> invitedBy,
                                                                    std::optional<MemberRole> inviterRole) {
    const QString now = formatBackendDate(Clock::system().now());
    const bool approved = inviterRole && *inviterRole != MemberRole::member;
    const InvitationInsert insert{
        .workspaceId = workspaceId,
        .email = email.toLower(),
        .role = role,
        .invitedBy = invitedBy,
        .status = approved ? InvitationStatus::approved : InvitationStatus::pendingApproval,
        .approvedBy = approved ? invitedBy : std::nullopt,
        .approvedAt = approved ? std::optional<QString>(now) : std::nullopt,
    };
    try {
        co_return co_await client_.from(kInvitations).insert(bodyOf(insert)).select().single().decode<Invitation>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<Invitation> SupabaseWorkspaceSettingsRepository::approveInvitation(QUuid invitationId) {
    const QJsonObject params = invitationParams(invitationId);
    try {
        co_return co_await client_.rpc(u"approve_invitation"_s, params).single().decode<Invitation>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseWorkspaceSettingsRepository::rejectInvitation(QUuid invitationId) {
    const QJsonObject params = invitationParams(invitationId);
    try {
        co_await client_.rpc(u"reject_invitation"_s, params).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseWorkspaceSettingsRepository::deleteInvitation(QUuid invitationId) {
    try {
        co_await client_.from(kInvitations).delete_().eq(u"id"_s, invitationId).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
