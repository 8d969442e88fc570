#include "repositories/ai_chat_repository.h"

#include <QJsonObject>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/uuid_text.h"

using namespace Qt::StringLiterals;

namespace velmora {

QCoro::Task<QUuid> SupabaseAiChatRepository::openChat(QUuid workspaceId, QUuid aiMemberId, bool isPrivate) {
    try {
        const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)},
                                 {u"p_ai_member_id"_s, uuidUpper(aiMemberId)},
                                 {u"p_private"_s, isPrivate}};
        co_return co_await client_.rpc(u"open_ai_chat"_s, params).decode<QUuid>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<AiChatMessage>> SupabaseAiChatRepository::messages(QUuid chatId) {
    try {
        co_return co_await client_.from(u"ai_chat_messages"_s)
            .select(u"*, author:profiles!author_id(*)")
            .eq(u"chat_id"_s, chatId)
            .order(u"seq"_s, true, false)
            .decode<QList<AiChatMessage>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<PostedRoomMessage> SupabaseAiChatRepository::postMessage(QUuid chatId, QString body) {
    try {
        const QJsonObject params{{u"p_chat_id"_s, uuidUpper(chatId)}, {u"p_body"_s, body}};
        co_return co_await client_.rpc(u"post_ai_chat_message"_s, params).decode<PostedRoomMessage>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

AiChatEventStream SupabaseAiChatRepository::streamReply(QUuid replyId) {
    return streamAiChatEvents(client_, u"ai-chat"_s, replyId);
}

QCoro::Task<QUuid> SupabaseAiChatRepository::messageToTask(QUuid messageId, QUuid projectId, QString title) {
    try {
        const QJsonObject params{{u"p_message_id"_s, uuidUpper(messageId)},
                                 {u"p_project_id"_s, uuidUpper(projectId)},
                                 {u"p_title"_s, title.trimmed()}};
        co_return co_await client_.rpc(u"ai_chat_message_to_task"_s, params).decode<QUuid>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
