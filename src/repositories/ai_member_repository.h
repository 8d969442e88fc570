#pragma once
// AI teammates: the members of a workspace with their profiles, adding, changing and removing
// them, their pictures, where they work, lending them to other workspaces, and the context every
// AI member of a workspace is given.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include "models/ai_member.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class AiMemberRepositoring {
public:
    virtual ~AiMemberRepositoring() = default;
    // The members working in the workspace, oldest first, each with how many workspaces it
    // works in.
    virtual QCoro::Task<QList<AiMember>> aiMembers(QUuid workspaceId) = 0;
    // The new member's profile id.
    virtual QCoro::Task<QUuid> createAiMember(QUuid workspaceId, AiMemberDraft draft) = 0;
    // The profile part first, then the member part; an empty patch sends nothing.
    virtual QCoro::Task<void> updateAiMember(QUuid profileId, AiMemberPatch patch) = 0;
    virtual QCoro::Task<void> deleteAiMember(QUuid profileId) = 0;
    // Stores the picture under the signed-in user's folder and returns its public address;
    // the member's rows are not changed. notAuthenticated while signed out.
    virtual QCoro::Task<QString> uploadAvatar(QUuid profileId, QString fileName, QByteArray data,
                                              QString contentType) = 0;
    virtual QCoro::Task<QList<AiMemberPlacement>> placements(QUuid profileId) = 0;
    virtual QCoro::Task<QList<ShareableAiMember>> shareableAiMembers(QUuid workspaceId) = 0;
    virtual QCoro::Task<void> shareAiMember(QUuid profileId, QUuid workspaceId) = 0;
    virtual QCoro::Task<void> unshareAiMember(QUuid profileId, QUuid workspaceId) = 0;
    // The stored context, or an empty one carrying the workspace's id.
    virtual QCoro::Task<WorkspaceAiContext> workspaceAiContext(QUuid workspaceId) = 0;
    // Saves the four texts as given, in the signed-in user's name, and returns the stored row.
    virtual QCoro::Task<WorkspaceAiContext> saveWorkspaceAiContext(WorkspaceAiContext context) = 0;
};

class SupabaseAiMemberRepository final : public AiMemberRepositoring {
public:
    explicit SupabaseAiMemberRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<AiMember>> aiMembers(QUuid workspaceId) override;
    QCoro::Task<QUuid> createAiMember(QUuid workspaceId, AiMemberDraft draft) override;
    QCoro::Task<void> updateAiMember(QUuid profileId, AiMemberPatch patch) override;
    QCoro::Task<void> deleteAiMember(QUuid profileId) override;
    QCoro::Task<QString> uploadAvatar(QUuid profileId, QString fileName, QByteArray data, QString contentType) override;
    QCoro::Task<QList<AiMemberPlacement>> placements(QUuid profileId) override;
    QCoro::Task<QList<ShareableAiMember>> shareableAiMembers(QUuid workspaceId) override;
    QCoro::Task<void> shareAiMember(QUuid profileId, QUuid workspaceId) override;
    QCoro::Task<void> unshareAiMember(QUuid profileId, QUuid workspaceId) override;
    QCoro::Task<WorkspaceAiContext> workspaceAiContext(QUuid workspaceId) override;
    QCoro::Task<WorkspaceAiContext> saveWorkspaceAiContext(WorkspaceAiContext context) override;

    static const QString& memberColumns();
    // "<user>/ai/<member>-<unix seconds>.<extension, or jpg>", ids upper-case.
    static QString avatarPath(const QUuid& userId, const QUuid& profileId, const QString& fileName, qint64 unixSeconds);

private:
    QCoro::Task<void> attachWorksInCounts(QList<AiMember>& members);
    QCoro::Task<QList<AiMember>> aiMembersByPlacements(QUuid workspaceId);

    SupabaseClient& client_;
};

}  // namespace velmora
