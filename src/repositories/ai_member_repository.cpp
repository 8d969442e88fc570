#include "repositories/ai_member_repository.h"

#include <QHash>
#include <QJsonObject>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/clock.h"
#include "foundation/uuid_text.h"
#include "models/coding_extras.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// One placement row reduced to its member.
struct PlacementRow {
    QUuid aiMemberId;

    static PlacementRow fromJson(const JsonIn& in) { return {in.required<QUuid>("ai_member_id"_L1)}; }
};

const QString kAvatarBucket = u"avatars"_s;

}  // namespace

const QString& SupabaseAiMemberRepository::memberColumns() {
    static const QString columns =
        u"*, profile:profiles!profile_id(*), home:workspaces!workspace_id(id, name), "
        "works_in:ai_member_workspaces!inner(workspace_id)"_s;
    return columns;
}

QCoro::Task<QList<AiMember>> SupabaseAiMemberRepository::aiMembers(QUuid workspaceId) {
    QList<AiMember> members;
    bool embeddedFailed = false;
    try {
        members = co_await client_.from(u"ai_members"_s)
                      .select(memberColumns())
                      .eq(u"works_in.workspace_id"_s, workspaceId)
                      .order(u"created_at"_s, true, false)
                      .decode<QList<AiMember>>();
    } catch (...) {
        // Whatever went wrong with the embedded read, the plain reads may still answer.
        embeddedFailed = true;
    }
    if (embeddedFailed) co_return co_await aiMembersByPlacements(workspaceId);
    co_await attachWorksInCounts(members);
    co_return members;
}

QCoro::Task<void> SupabaseAiMemberRepository::attachWorksInCounts(QList<AiMember>& members) {
    if (members.isEmpty()) co_return;
    QList<QUuid> ids;
    for (const AiMember& member : members) ids.append(member.profileId);
    QList<PlacementRow> rows;
    try {
        rows = co_await client_.from(u"ai_member_workspaces"_s)
                   .select(u"ai_member_id")
                   .in(u"ai_member_id"_s, uuidFilterValues(ids))
                   .decode<QList<PlacementRow>>();
    } catch (...) {
        // The counts are a nicety: without them every member counts one workspace.
        co_return;
    }
    if (rows.isEmpty()) co_return;
    QHash<QUuid, qint64> counts;
    for (const PlacementRow& row : rows) ++counts[row.aiMemberId];
    for (AiMember& member : members) member.worksInCount = counts.value(member.profileId, 1);
}

QCoro::Task<QList<AiMember>> SupabaseAiMemberRepository::aiMembersByPlacements(QUuid workspaceId) {
    try {
        const QList<PlacementRow> placed = co_await client_.from(u"ai_member_workspaces"_s)
                                               .select(u"ai_member_id")
                                               .eq(u"workspace_id"_s, workspaceId)
                                               .decode<QList<PlacementRow>>();
        if (placed.isEmpty()) co_return QList<AiMember>();
        QList<QUuid> placedIds;
        for (const PlacementRow& row : placed) placedIds.append(row.aiMemberId);
        QList<AiMember> members = co_await client_.from(u"ai_members"_s)
                                      .select()
                                      .in(u"profile_id"_s, uuidFilterValues(placedIds))
                                      .order(u"created_at"_s, true, false)
                                      .decode<QList<AiMember>>();
        if (members.isEmpty()) co_return members;
        QList<QUuid> profileIds;
        for (const AiMember& member : members) profileIds.append(member.profileId);
        const QList<Profile> profiles = co_await client_.from(u"profiles"_s)
                                            .select()
                                            .in(u"id"_s, uuidFilterValues(profileIds))
                                            .decode<QList<Profile>>();
        QHash<QUuid, Profile> byId;
        for (const Profile& profile : profiles) byId.insert(profile.id, profile);
        for (AiMember& member : members) {
            const auto found = byId.constFind(member.profileId);
            member.profile = found == byId.constEnd() ? std::nullopt : std::optional<Profile>(*found);
        }
        co_return members;
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QUuid> SupabaseAiMemberRepository::createAiMember(QUuid workspaceId, AiMemberDraft draft) {
    try {
        const QJsonObject params = draft.createParameters(workspaceId);
        co_return co_await client_.rpc(u"create_ai_member"_s, params).decode<QUuid>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseAiMemberRepository::updateAiMember(QUuid profileId, AiMemberPatch patch) {
    try {
        // A new role title is the profile's headline as well as the member's role.
        if (const std::optional<QJsonObject> profile = patch.profileUpdate())
            co_await client_.from(u"profiles"_s).update(*profile).eq(u"id"_s, profileId).execute();
        if (const std::optional<QJsonObject> member = patch.memberUpdate())
            co_await client_.from(u"ai_members"_s).update(*member).eq(u"profile_id"_s, profileId).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseAiMemberRepository::deleteAiMember(QUuid profileId) {
    return callProcedure(client_, u"delete_ai_member"_s, {{u"p_profile_id"_s, uuidUpper(profileId)}});
}

QString SupabaseAiMemberRepository::avatarPath(const QUuid& userId, const QUuid& profileId, const QString& fileName,
                                               qint64 unixSeconds) {
    const QString last = fileName.section(u'/', -1);
    const qsizetype dot = last.lastIndexOf(u'.');
    QString extension = dot > 0 ? last.mid(dot + 1) : QString();
    if (extension.isEmpty()) extension = u"jpg"_s;
    return uuidUpper(userId) + u"/ai/"_s + uuidUpper(profileId) + u'-' + QString::number(unixSeconds) + u'.' +
           extension;
}

QCoro::Task<QString> SupabaseAiMemberRepository::uploadAvatar(QUuid profileId, QString fileName, QByteArray data,
                                                              QString contentType) {
    try {
        const std::optional<QUuid> user = co_await signedInUserId(client_);
        if (!user) throw AppError::notAuthenticated();
        const QString path = avatarPath(*user, profileId, fileName, Clock::system().now().toSecsSinceEpoch());
        const StorageBucket bucket = client_.storage().from(kAvatarBucket);
        co_await bucket.upload(path, std::move(data),
                               FileOptions{.cacheControl = u"3600"_s, .contentType = contentType, .upsert = true});
        co_return bucket.publicUrl(path).toString(QUrl::FullyEncoded);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<AiMemberPlacement>> SupabaseAiMemberRepository::placements(QUuid profileId) {
    try {
        const QJsonObject params{{u"p_profile_id"_s, uuidUpper(profileId)}};
        co_return co_await client_.rpc(u"list_ai_member_workspaces"_s, params).decode<QList<AiMemberPlacement>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<ShareableAiMember>> SupabaseAiMemberRepository::shareableAiMembers(QUuid workspaceId) {
    try {
        const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)}};
        co_return co_await client_.rpc(u"list_shareable_ai_members"_s, params).decode<QList<ShareableAiMember>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseAiMemberRepository::shareAiMember(QUuid profileId, QUuid workspaceId) {
    return callProcedure(client_, u"share_ai_member"_s,
                       {{u"p_profile_id"_s, uuidUpper(profileId)}, {u"p_workspace_id"_s, uuidUpper(workspaceId)}});
}

QCoro::Task<void> SupabaseAiMemberRepository::unshareAiMember(QUuid profileId, QUuid workspaceId) {
    return callProcedure(client_, u"unshare_ai_member"_s,
                       {{u"p_profile_id"_s, uuidUpper(profileId)}, {u"p_workspace_id"_s, uuidUpper(workspaceId)}});
}

QCoro::Task<WorkspaceAiContext> SupabaseAiMemberRepository::workspaceAiContext(QUuid workspaceId) {
    try {
        const std::optional<WorkspaceAiContext> stored = co_await firstRow<WorkspaceAiContext>(
            client_.from(u"workspace_ai_context"_s).select().eq(u"workspace_id"_s, workspaceId));
        if (stored) co_return *stored;
        co_return WorkspaceAiContext{.workspaceId = workspaceId};
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<WorkspaceAiContext> SupabaseAiMemberRepository::saveWorkspaceAiContext(WorkspaceAiContext context) {
    try {
        const std::optional<QUuid> user = co_await signedInUserId(client_);
        const WorkspaceAiContextUpsert row{
            .workspaceId = context.workspaceId,
            .companyIdentity = context.companyIdentity,
            .toneOfVoice = context.toneOfVoice,
            .productContext = context.productContext,
            .operatingRules = context.operatingRules,
            .updatedBy = user,
            .updatedAt = Clock::system().now(),
        };
        co_return co_await client_.from(u"workspace_ai_context"_s)
            .upsert(bodyOf(row), u"workspace_id"_s)
            .select()
            .single()
            .decode<WorkspaceAiContext>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
