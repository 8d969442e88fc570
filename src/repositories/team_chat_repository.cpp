// Team chat, part one: rooms, sections and members; edits, reactions and read marks. Messages
// are in team_chat_messages.cpp, files and sounds in team_chat_files.cpp, calls, presence and
// AI in team_chat_calls.cpp.
#include "repositories/team_chat_repository.h"

#include <QJsonArray>
#include <QJsonObject>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/uuid_text.h"
#include "models/coding_extras.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

const QString kChannels = u"team_chat_channels"_s;
const QString kMembers = u"team_chat_members"_s;

// A profile read only for the name the chat shows.
struct ProfileNameRow {
    QUuid id;
    std::optional<QString> fullName;
    std::optional<QString> email;

    static ProfileNameRow fromJson(const JsonIn& in) {
        return {
            .id = in.required<QUuid>("id"_L1),
            .fullName = in.optional<QString>("full_name"_L1),
            .email = in.optional<QString>("email"_L1),
        };
    }
};

// A member row read only for who it is.
struct MemberRow {
    QUuid user_id;
    static MemberRow fromJson(const JsonIn& in) { return {.user_id = in.required<QUuid>("user_id"_L1)}; }
};

}  // namespace

SupabaseTeamChatRepository::SupabaseTeamChatRepository(SupabaseClient& client) : client_(client), functions_(client) {}

const QString& SupabaseTeamChatRepository::channelColumns() {
    static const QString columns =
        u"id, workspace_id, kind, name, project_id, direct_key, last_message_at, sound_path, sound_name, private, section_id"_s;
    return columns;
}

const QString& SupabaseTeamChatRepository::messageColumns() {
    static const QString columns =
        u"id, channel_id, author_id, body, deliver_at, held_for, scheduled, released_at, urgent, task_id, knowledge_id, "
        "mentions, created_at, edited_at, thread_root_id, attachments, ai_status, ai_asker, ai_question_id, ai_read, ai_run_id"_s;
    return columns;
}

const QString& SupabaseTeamChatRepository::threadReplyColumns() {
    static const QString columns = u"id, channel_id, author_id, created_at, thread_root_id, ai_status, ai_question_id"_s;
    return columns;
}

const QString& SupabaseTeamChatRepository::callColumns() {
    static const QString columns =
        u"id, channel_id, caller_id, callee_id, status, meet_url, created_at, answered_at, urgent, ended_at, group_id"_s;
    return columns;
}

const QString& SupabaseTeamChatRepository::pinColumns() {
    static const QString columns = u"id, message_id, pinned_by, created_at"_s;
    return columns;
}

// ---- rooms, sections and members ----

QCoro::Task<bool> SupabaseTeamChatRepository::openWorkspaceRoom(std::optional<QUuid> workspaceId) {
    bool open = false;
    try {
        const QJsonObject params{{u"p_workspace"_s, idTextOrNull(workspaceId)}};
        const QJsonValue answer = co_await rpcValue(client_.rpc(u"team_chat_open"_s, params));
        open = answer == QJsonValue(true);
    } catch (...) {
        // An unreachable backend reads as a workspace whose chat is not open.
    }
    co_return open;
}

QCoro::Task<QList<TeamChannel>> SupabaseTeamChatRepository::workspaceChannels(QUuid workspaceId) {
    return decodeReply<QList<TeamChannel>>(
        client_.from(kChannels)
            .select(channelColumns())
            .eq(u"workspace_id"_s, workspaceId)
            .is(u"archived_at"_s, nullptr));
}

QCoro::Task<QList<TeamChannel>> SupabaseTeamChatRepository::allChannels() {
    return decodeReply<QList<TeamChannel>>(client_.from(kChannels).select(channelColumns()).is(u"archived_at"_s, nullptr));
}

QCoro::Task<QHash<QUuid, QString>> SupabaseTeamChatRepository::profileNames(QList<QUuid> ids) {
    if (ids.isEmpty()) co_return QHash<QUuid, QString>();
    const QList<ProfileNameRow> rows = co_await decodeReply<QList<ProfileNameRow>>(
        client_.from(u"profiles"_s).select(u"id, full_name, email").in(u"id"_s, uuidFilterValues(ids)));
    QHash<QUuid, QString> names;
    for (const ProfileNameRow& row : rows) {
        if (names.contains(row.id)) continue;
        if (row.fullName && !row.fullName->isEmpty()) names.insert(row.id, *row.fullName);
        else if (row.email) names.insert(row.id, *row.email);
    }
    co_return names;
}

QCoro::Task<QList<TeamChannelMember>> SupabaseTeamChatRepository::userMemberships(QUuid userId) {
    return decodeReply<QList<TeamChannelMember>>(
        client_.from(kMembers)
            .select(u"channel_id, user_id, last_read_at, notify")
            .eq(u"user_id"_s, userId));
}

QCoro::Task<QUuid> SupabaseTeamChatRepository::openDirect(QUuid workspaceId, QUuid otherUserId) {
    const QJsonObject params{{u"p_workspace"_s, uuidUpper(workspaceId)}, {u"p_other"_s, uuidUpper(otherUserId)}};
    return decodeReply<QUuid>(client_.rpc(u"team_chat_open_direct"_s, params));
}

QCoro::Task<QList<TeamChatSection>> SupabaseTeamChatRepository::workspaceSections(QUuid workspaceId) {
    return decodeReply<QList<TeamChatSection>>(
        client_.from(u"team_chat_sections"_s)
            .select(u"id, workspace_id, name, position")
            .eq(u"workspace_id"_s, workspaceId)
            .order(u"position"_s, true, false));
}

QCoro::Task<QUuid> SupabaseTeamChatRepository::saveSection(QUuid workspaceId, QString name, std::optional<QUuid> sectionId) {
    const QJsonObject params{
        {u"p_workspace"_s, uuidUpper(workspaceId)}, {u"p_name"_s, name}, {u"p_section"_s, idTextOrNull(sectionId)}};
    return decodeReply<QUuid>(client_.rpc(u"team_chat_save_section"_s, params));
}

QCoro::Task<void> SupabaseTeamChatRepository::deleteSection(QUuid sectionId) {
    return callProcedure(client_, u"team_chat_delete_section"_s, {{u"p_section"_s, uuidUpper(sectionId)}});
}

QCoro::Task<void> SupabaseTeamChatRepository::orderSections(QUuid workspaceId, QList<QUuid> sectionIds) {
    return callProcedure(client_, u"team_chat_order_sections"_s,
                         {{u"p_workspace"_s, uuidUpper(workspaceId)}, {u"p_sections"_s, idTexts(sectionIds)}});
}

QCoro::Task<void> SupabaseTeamChatRepository::setSection(QUuid channelId, std::optional<QUuid> sectionId) {
    return callProcedure(client_, u"team_chat_set_section"_s,
                         {{u"p_channel"_s, uuidUpper(channelId)}, {u"p_section"_s, idTextOrNull(sectionId)}});
}

QCoro::Task<void> SupabaseTeamChatRepository::addMembers(QUuid channelId, QList<QUuid> userIds) {
    return callProcedure(client_, u"team_chat_add_members"_s,
                         {{u"p_channel"_s, uuidUpper(channelId)}, {u"p_users"_s, idTexts(userIds)}});
}

QCoro::Task<void> SupabaseTeamChatRepository::removeMember(QUuid channelId, QUuid userId) {
    return callProcedure(client_, u"team_chat_remove_member"_s,
                         {{u"p_channel"_s, uuidUpper(channelId)}, {u"p_user"_s, uuidUpper(userId)}});
}

// ---- edits, reactions and read marks ----

QCoro::Task<TeamMessage> SupabaseTeamChatRepository::editMessage(QUuid messageId, QString body) {
    const QJsonObject params{{u"p_message"_s, uuidUpper(messageId)}, {u"p_body"_s, body}};
    return decodeReply<TeamMessage>(client_.rpc(u"team_chat_edit"_s, params));
}

QCoro::Task<void> SupabaseTeamChatRepository::deleteMessage(QUuid messageId) {
    return callProcedure(client_, u"team_chat_delete"_s, {{u"p_message"_s, uuidUpper(messageId)}});
}

QCoro::Task<QUuid> SupabaseTeamChatRepository::messagesToTask(QList<QUuid> messageIds, QString title) {
    const QJsonObject params{{u"p_messages"_s, idTexts(messageIds)}, {u"p_title"_s, title}};
    return decodeReply<QUuid>(client_.rpc(u"team_chat_messages_to_task"_s, params));
}

QCoro::Task<QUuid> SupabaseTeamChatRepository::messagesToKnowledge(QList<QUuid> messageIds, QString title, QString type) {
    const QJsonObject params{{u"p_messages"_s, idTexts(messageIds)}, {u"p_title"_s, title}, {u"p_type"_s, type}};
    return decodeReply<QUuid>(client_.rpc(u"team_chat_messages_to_knowledge"_s, params));
}

QCoro::Task<void> SupabaseTeamChatRepository::markRead(QUuid roomId) {
    return callProcedure(client_, u"team_chat_mark_read"_s, {{u"p_channel"_s, uuidUpper(roomId)}});
}

QCoro::Task<void> SupabaseTeamChatRepository::markUnread(QUuid messageId) {
    return callProcedure(client_, u"team_chat_mark_unread"_s, {{u"p_message"_s, uuidUpper(messageId)}});
}

QCoro::Task<QList<TeamReaction>> SupabaseTeamChatRepository::roomReactions(QUuid roomId) {
    return decodeReply<QList<TeamReaction>>(
        client_.from(u"team_chat_reactions"_s)
            .select(u"id, message_id, user_id, emoji")
            .eq(u"channel_id"_s, roomId)
            .order(u"created_at"_s, true, false));
}

QCoro::Task<bool> SupabaseTeamChatRepository::react(QUuid messageId, QString emoji) {
    const QJsonObject params{{u"p_message"_s, uuidUpper(messageId)}, {u"p_emoji"_s, emoji}};
    return decodeReply<bool>(client_.rpc(u"team_chat_react"_s, params));
}

QCoro::Task<QList<QUuid>> SupabaseTeamChatRepository::channelMembers(QUuid roomId) {
    const QList<MemberRow> rows =
        co_await decodeReply<QList<MemberRow>>(client_.from(kMembers).select(u"user_id").eq(u"channel_id"_s, roomId));
    QList<QUuid> ids;
    ids.reserve(rows.size());
    for (const MemberRow& row : rows) ids.append(row.user_id);
    co_return ids;
}

QCoro::Task<QList<TeamChannelMember>> SupabaseTeamChatRepository::readMarks(QUuid roomId) {
    return decodeReply<QList<TeamChannelMember>>(
        client_.from(kMembers)
            .select(u"channel_id, user_id, last_read_at")
            .eq(u"channel_id"_s, roomId));
}

}  // namespace velmora
