#include "models/workspace.h"

#include "foundation/hashing.h"

namespace velmora {

using namespace Qt::StringLiterals;

Workspace Workspace::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .name = in.required<QString>("name"_L1),
        .slug = in.optional<QString>("slug"_L1),
        .ownerId = in.optional<QUuid>("owner_id"_L1),
        .taskVisibility = in.defaulted<WorkspaceVisibility>("task_visibility"_L1, WorkspaceVisibility::open),
        .isClosed = in.defaulted<bool>("is_closed"_L1, false),
        .gamificationEnabled = in.defaulted<bool>("gamification_enabled"_L1, false),
        .meetingBotEnabled = in.defaulted<bool>("meeting_bot_enabled"_L1, false),
        .meetingBotAutoJoinDefault = in.defaulted<bool>("meeting_bot_auto_join_default"_L1, true),
        .meetingAutoCreateTasks = in.defaulted<bool>("meeting_auto_create_tasks"_L1, false),
        .meetingBotAnnounce = in.defaulted<bool>("meeting_bot_announce"_L1, true),
        .meetingBotName = in.defaulted<QString>("meeting_bot_name"_L1, u"Velmora Notetaker"_s),
        .meetingBotAnnounceMessage = in.optional<QString>("meeting_bot_announce_message"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
    };
}

void Workspace::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("name"_L1, name);
    out.writeIfPresent("slug"_L1, slug);
    out.writeIfPresent("owner_id"_L1, ownerId);
    out.write("task_visibility"_L1, taskVisibility);
    out.write("is_closed"_L1, isClosed);
    out.write("gamification_enabled"_L1, gamificationEnabled);
    out.write("meeting_bot_enabled"_L1, meetingBotEnabled);
    out.write("meeting_bot_auto_join_default"_L1, meetingBotAutoJoinDefault);
    out.write("meeting_auto_create_tasks"_L1, meetingAutoCreateTasks);
    out.write("meeting_bot_announce"_L1, meetingBotAnnounce);
    out.write("meeting_bot_name"_L1, meetingBotName);
    out.writeIfPresent("meeting_bot_announce_message"_L1, meetingBotAnnounceMessage);
    out.writeIfPresent("created_at"_L1, createdAt);
}

bool Workspace::isOwnedBy(const std::optional<QUuid>& userId) const {
    return userId && ownerId && *userId == *ownerId;
}

size_t qHash(const Workspace& w, size_t seed) {
    return Hasher(seed)
        .add(w.id)
        .add(w.name)
        .add(w.slug)
        .add(w.ownerId)
        .add(w.taskVisibility)
        .add(w.isClosed)
        .add(w.gamificationEnabled)
        .add(w.meetingBotEnabled)
        .add(w.meetingBotAutoJoinDefault)
        .add(w.meetingAutoCreateTasks)
        .add(w.meetingBotAnnounce)
        .add(w.meetingBotName)
        .add(w.meetingBotAnnounceMessage)
        .add(w.createdAt)
        .result();
}

WorkspaceMember WorkspaceMember::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .userId = in.required<QUuid>("user_id"_L1),
        .role = in.defaulted<MemberRole>("role"_L1, MemberRole::member),
        .leaderboardVisible = in.defaulted<bool>("leaderboard_visible"_L1, true),
        .notetakerAutoJoin = in.defaulted<NotetakerAutoJoin>("notetaker_auto_join"_L1, NotetakerAutoJoin::default_),
        .invitedBy = in.optional<QUuid>("invited_by"_L1),
        .joinedAt = in.optional<QDateTime>("joined_at"_L1),
        .nickname = in.optional<QString>("nickname"_L1),
        .profile = in.optional<Profile>("profile"_L1),
    };
}

void WorkspaceMember::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("role"_L1, role);
    out.write("workspace_id"_L1, workspaceId);
    out.write("user_id"_L1, userId);
    out.write("leaderboard_visible"_L1, leaderboardVisible);
    out.write("notetaker_auto_join"_L1, notetakerAutoJoin);
    out.writeIfPresent("profile"_L1, profile);
    out.writeIfPresent("nickname"_L1, nickname);
    out.writeIfPresent("invited_by"_L1, invitedBy);
    out.writeIfPresent("joined_at"_L1, joinedAt);
}

size_t qHash(const WorkspaceMember& m, size_t seed) {
    return Hasher(seed)
        .add(m.id)
        .add(m.workspaceId)
        .add(m.userId)
        .add(m.role)
        .add(m.leaderboardVisible)
        .add(m.notetakerAutoJoin)
        .add(m.invitedBy)
        .add(m.joinedAt)
        .add(m.nickname)
        .add(m.profile)
        .result();
}

}  // namespace velmora
