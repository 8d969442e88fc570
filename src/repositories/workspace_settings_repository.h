#pragma once
// One workspace's settings and people: the workspace row, the settings form, a member's
// notetaker choice and role, removing a member, and the invitations (list, invite, approve,
// reject, delete). A member row id is the `id` of a `workspace_members` row, not a user id.
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "foundation/shared_enums.h"
#include "models/invitation.h"
#include "models/workspace.h"

namespace velmora {

class SupabaseClient;

// The settings form as the settings screen fills it.
struct WorkspaceSettingsDraft {
    QString name;
    std::optional<QString> slug;  // none leaves the stored slug alone
    WorkspaceVisibility taskVisibility = WorkspaceVisibility::open;
    bool isClosed = false;
    bool gamificationEnabled = false;
    bool meetingBotAutoJoinDefault = true;
    bool meetingAutoCreateTasks = false;
    bool meetingBotAnnounce = true;
    QString meetingBotName;  // saved trimmed; blank saves "Velmora Notetaker"
    std::optional<QString> meetingBotAnnounceMessage;  // none clears the stored message

    friend bool operator==(const WorkspaceSettingsDraft&, const WorkspaceSettingsDraft&) = default;
};

// Every failure comes back as AppError.
class WorkspaceSettingsRepositoring {
public:
    virtual ~WorkspaceSettingsRepositoring() = default;
    virtual QCoro::Task<Workspace> fetchWorkspace(QUuid workspaceId) = 0;
    virtual QCoro::Task<Workspace> updateSettings(WorkspaceSettingsDraft settings, QUuid workspaceId) = 0;
    virtual QCoro::Task<void> setNotetakerAutoJoin(NotetakerAutoJoin choice, QUuid memberRowId) = 0;
    virtual QCoro::Task<void> setMemberRole(MemberRole role, QUuid memberRowId) = 0;
    virtual QCoro::Task<void> removeMember(QUuid memberRowId) = 0;
    // Not yet accepted, whatever their status; newest first.
    virtual QCoro::Task<QList<Invitation>> fetchUnacceptedInvitations(QUuid workspaceId) = 0;
    // Approved at once when the inviter says they are an owner, admin or project manager (the
    // backend refuses the claim of anyone else); otherwise it waits for approval. The address
    // is stored in lower case.
    virtual QCoro::Task<Invitation> invite(QString email, MemberRole role, QUuid workspaceId, std::optional<QUuid> invitedBy,
                                           std::optional<MemberRole> inviterRole) = 0;
    virtual QCoro::Task<Invitation> approveInvitation(QUuid invitationId) = 0;
    virtual QCoro::Task<void> rejectInvitation(QUuid invitationId) = 0;
    virtual QCoro::Task<void> deleteInvitation(QUuid invitationId) = 0;
};

class SupabaseWorkspaceSettingsRepository final : public WorkspaceSettingsRepositoring {
public:
    explicit SupabaseWorkspaceSettingsRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<Workspace> fetchWorkspace(QUuid workspaceId) override;
    QCoro::Task<Workspace> updateSettings(WorkspaceSettingsDraft settings, QUuid workspaceId) override;
    QCoro::Task<void> setNotetakerAutoJoin(NotetakerAutoJoin choice, QUuid memberRowId) override;
    QCoro::Task<void> setMemberRole(MemberRole role, QUuid memberRowId) override;
    QCoro::Task<void> removeMember(QUuid memberRowId) override;
    QCoro::Task<QList<Invitation>> fetchUnacceptedInvitations(QUuid workspaceId) override;
    QCoro::Task<Invitation> invite(QString email, MemberRole role, QUuid workspaceId, std::optional<QUuid> invitedBy,
                                   std::optional<MemberRole> inviterRole) override;
    QCoro::Task<Invitation> approveInvitation(QUuid invitationId) override;
    QCoro::Task<void> rejectInvitation(QUuid invitationId) override;
    QCoro::Task<void> deleteInvitation(QUuid invitationId) override;

    // The settings as one flat JSON object, the way the update sends them.
    static QJsonObject settingsPatch(const WorkspaceSettingsDraft& settings);

private:
    QCoro::Task<void> patchMember(QJsonObject patch, QUuid memberRowId);

    SupabaseClient& client_;
};

}  // namespace velmora
