#include "models/team_chat_room.h"

#include "foundation/hashing.h"
#include "foundation/uuid_text.h"

using namespace Qt::StringLiterals;

namespace velmora {

std::optional<QUuid> TeamChannel::directPartner(const QUuid& me) const {
    if (!directKey) return std::nullopt;
    for (const QStringView piece : QStringView(*directKey).split(u':', Qt::SkipEmptyParts)) {
        const std::optional<QUuid> id = parseUuid(piece);
        if (id && *id != me) return id;
    }
    return std::nullopt;
}

TeamChannel TeamChannel::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .kind = in.required<QString>("kind"_L1),
        .name = in.optional<QString>("name"_L1),
        .projectId = in.optional<QUuid>("project_id"_L1),
        .directKey = in.optional<QString>("direct_key"_L1),
        .lastMessageAt = in.optional<QDateTime>("last_message_at"_L1),
        .soundPath = in.optional<QString>("sound_path"_L1),
        .soundName = in.optional<QString>("sound_name"_L1),
        .isPrivate = in.defaulted<bool>("private"_L1, false),
        .sectionId = in.optional<QUuid>("section_id"_L1),
    };
}

void TeamChannel::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("workspace_id"_L1, workspaceId);
    out.write("kind"_L1, kind);
    out.writeIfPresent("name"_L1, name);
    out.writeIfPresent("project_id"_L1, projectId);
    out.writeIfPresent("direct_key"_L1, directKey);
    out.writeIfPresent("last_message_at"_L1, lastMessageAt);
    out.writeIfPresent("sound_path"_L1, soundPath);
    out.writeIfPresent("sound_name"_L1, soundName);
    out.write("private"_L1, isPrivate);
    out.writeIfPresent("section_id"_L1, sectionId);
}

size_t qHash(const TeamChannel& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.workspaceId).add(v.kind).add(v.name).add(v.projectId).add(v.directKey).add(v.lastMessageAt)
        .add(v.soundPath).add(v.soundName).add(v.isPrivate).add(v.sectionId)
        .result();
}

TeamChatSection TeamChatSection::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .name = in.required<QString>("name"_L1),
        .position = in.required<qint64>("position"_L1),
    };
}

void TeamChatSection::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("workspace_id"_L1, workspaceId);
    out.write("name"_L1, name);
    out.write("position"_L1, position);
}

size_t qHash(const TeamChatSection& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.workspaceId).add(v.name).add(v.position).result();
}

TeamChannelMember TeamChannelMember::fromJson(const JsonIn& in) {
    return {
        .channelId = in.required<QUuid>("channel_id"_L1),
        .userId = in.required<QUuid>("user_id"_L1),
        .lastReadAt = in.optional<QDateTime>("last_read_at"_L1),
        .notify = in.optional<QString>("notify"_L1),
    };
}

void TeamChannelMember::toJson(JsonOut& out) const {
    out.write("channel_id"_L1, channelId);
    out.write("user_id"_L1, userId);
    out.writeIfPresent("last_read_at"_L1, lastReadAt);
    out.writeIfPresent("notify"_L1, notify);
}

size_t qHash(const TeamChannelMember& v, size_t seed) {
    return Hasher(seed).add(v.channelId).add(v.userId).add(v.lastReadAt).add(v.notify).result();
}

TeamPresence TeamPresence::fromJson(const JsonIn& in) {
    return {
        .userId = in.required<QUuid>("user_id"_L1),
        .state = in.required<QString>("state"_L1),
        .until = in.required<QDateTime>("until"_L1),
        .taskId = in.optional<QUuid>("task_id"_L1),
    };
}

void TeamPresence::toJson(JsonOut& out) const {
    out.write("user_id"_L1, userId);
    out.write("state"_L1, state);
    out.write("until"_L1, until);
    out.writeIfPresent("task_id"_L1, taskId);
}

size_t qHash(const TeamPresence& v, size_t seed) {
    return Hasher(seed).add(v.userId).add(v.state).add(v.until).add(v.taskId).result();
}

bool TeamCall::isLive(const QDateTime& now) const {
    if (status != "accepted"_L1 || !meetUrl || endedAt) return false;
    const QDateTime start = answeredAt.value_or(createdAt);
    return start.msecsTo(now) < kLiveSeconds * 1000;
}

TeamCall TeamCall::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .channelId = in.required<QUuid>("channel_id"_L1),
        .callerId = in.required<QUuid>("caller_id"_L1),
        .calleeId = in.required<QUuid>("callee_id"_L1),
        .status = in.required<QString>("status"_L1),
        .meetUrl = in.optional<QString>("meet_url"_L1),
        .createdAt = in.required<QDateTime>("created_at"_L1),
        .answeredAt = in.optional<QDateTime>("answered_at"_L1),
        .urgent = in.optional<bool>("urgent"_L1),
        .endedAt = in.optional<QDateTime>("ended_at"_L1),
        .groupId = in.optional<QUuid>("group_id"_L1),
    };
}

void TeamCall::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("channel_id"_L1, channelId);
    out.write("caller_id"_L1, callerId);
    out.write("callee_id"_L1, calleeId);
    out.write("status"_L1, status);
    out.writeIfPresent("meet_url"_L1, meetUrl);
    out.write("created_at"_L1, createdAt);
    out.writeIfPresent("answered_at"_L1, answeredAt);
    out.writeIfPresent("urgent"_L1, urgent);
    out.writeIfPresent("ended_at"_L1, endedAt);
    out.writeIfPresent("group_id"_L1, groupId);
}

size_t qHash(const TeamCall& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.channelId).add(v.callerId).add(v.calleeId).add(v.status).add(v.meetUrl).add(v.createdAt)
        .add(v.answeredAt).add(v.urgent).add(v.endedAt).add(v.groupId)
        .result();
}

QString TeamCatchUp::Line::id() const { return uuidUpper(messageId) + u'|' + text; }

TeamCatchUp::Line TeamCatchUp::Line::fromJson(const JsonIn& in) {
    return {
        .text = in.required<QString>("text"_L1),
        .messageId = in.required<QUuid>("messageId"_L1),
        .channelId = in.required<QUuid>("channelId"_L1),
        .threadRootId = in.optional<QUuid>("threadRootId"_L1),
    };
}

TeamCatchUp::Room TeamCatchUp::Room::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .name = in.required<QString>("name"_L1),
        .count = in.required<qint64>("count"_L1),
    };
}

TeamCatchUp TeamCatchUp::fromJson(const JsonIn& in) {
    return {
        .from = in.tolerant<QDateTime>("from"_L1),
        .to = in.tolerant<QDateTime>("to"_L1),
        .total = in.defaulted<qint64>("total"_L1, 0),
        .capped = in.defaulted<bool>("capped"_L1, false),
        .rooms = in.defaulted<QList<Room>>("rooms"_L1, {}),
        .forYou = in.defaulted<QList<Line>>("for_you"_L1, {}),
        .decided = in.defaulted<QList<Line>>("decided"_L1, {}),
        .work = in.defaulted<QList<Line>>("work"_L1, {}),
    };
}

size_t qHash(const TeamCatchUp::Line& v, size_t seed) {
    return Hasher(seed).add(v.text).add(v.messageId).add(v.channelId).add(v.threadRootId).result();
}

size_t qHash(const TeamCatchUp::Room& v, size_t seed) { return Hasher(seed).add(v.id).add(v.name).add(v.count).result(); }

size_t qHash(const TeamCatchUp& v, size_t seed) {
    return Hasher(seed)
        .add(v.from).add(v.to).add(v.total).add(v.capped).add(v.rooms).add(v.forYou).add(v.decided).add(v.work)
        .result();
}

TeamNewSince TeamNewSince::fromJson(const JsonIn& in) {
    return {
        .rooms = in.required<qint64>("rooms"_L1),
        .messages = in.required<qint64>("messages"_L1),
        .mentions = in.required<qint64>("mentions"_L1),
        .held = in.required<qint64>("held"_L1),
    };
}

void TeamNewSince::toJson(JsonOut& out) const {
    out.write("rooms"_L1, rooms);
    out.write("messages"_L1, messages);
    out.write("mentions"_L1, mentions);
    out.write("held"_L1, held);
}

size_t qHash(const TeamNewSince& v, size_t seed) {
    return Hasher(seed).add(v.rooms).add(v.messages).add(v.mentions).add(v.held).result();
}

}  // namespace velmora
