#include "repositories/members_repository.h"

#include <QHash>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/uuid_text.h"
#include "models/blank_text.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
const QString kMembers = u"workspace_members"_s;
}  // namespace

QCoro::Task<QList<WorkspaceMember>> SupabaseMembersRepository::members(QUuid workspaceId) {
    bool embeddedFailed = false;
    QList<WorkspaceMember> list;
    try {
        list = co_await client_.from(kMembers)
                   .select(u"*, profile:profiles!user_id(*)")
                   .eq(u"workspace_id"_s, workspaceId)
                   .decode<QList<WorkspaceMember>>();
    } catch (...) {
        // Whatever went wrong, the two plain reads below may still work.
        embeddedFailed = true;
    }
    if (!embeddedFailed) co_return list;
    co_return co_await membersFallback(workspaceId);
}

QCoro::Task<QList<WorkspaceMember>> SupabaseMembersRepository::membersFallback(QUuid workspaceId) {
    QList<WorkspaceMember> list;
    try {
        list = co_await client_.from(kMembers).select().eq(u"workspace_id"_s, workspaceId).decode<QList<WorkspaceMember>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
    QList<QUuid> userIds;
    for (const WorkspaceMember& member : list) userIds.append(member.userId);
    const QList<Profile> found = co_await profiles(userIds);
    QHash<QUuid, Profile> byId;
    for (const Profile& profile : found) byId.insert(profile.id, profile);
    for (WorkspaceMember& member : list) {
        const auto it = byId.constFind(member.userId);
        member.profile = it == byId.constEnd() ? std::nullopt : std::optional<Profile>(*it);
    }
    co_return list;
}

QCoro::Task<QList<Profile>> SupabaseMembersRepository::profiles(QList<QUuid> ids) {
    if (ids.isEmpty()) co_return QList<Profile>();
    try {
        co_return co_await client_.from(u"profiles"_s).select().in(u"id"_s, uuidFilterValues(ids)).decode<QList<Profile>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<std::optional<QString>> SupabaseMembersRepository::setNickname(QString nickname, QUuid userId, QUuid workspaceId) {
    const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)},
                             {u"p_user_id"_s, uuidUpper(userId)},
                             {u"p_nickname"_s, trimBlanks(nickname)}};
    try {
        const QJsonValue stored = (co_await client_.rpc(u"set_member_nickname"_s, params).execute()).json();
        co_return stored.isNull() ? std::nullopt : std::optional<QString>(decodeJson<QString>(stored));
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QList<WorkspaceMember> SupabaseMembersRepository::humanProfiles(const QList<WorkspaceMember>& members) {
    QList<WorkspaceMember> people;
    for (const WorkspaceMember& member : members)
        if (!member.profile || member.profile->kind != MemberKind::ai) people.append(member);
    return people;
}

}  // namespace velmora
