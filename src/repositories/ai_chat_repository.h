#pragma once
// Rooms between people and an AI member: opening one, its messages, posting and following the
// AI member's answer as it is written, and turning a message into a task.
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include "models/ai_chat.h"
#include "repositories/ai_chat_stream.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError; the answer stream ends with one.
class AiChatRepositoring {
public:
    virtual ~AiChatRepositoring() = default;
    // The room's id: the workspace's shared room with the member, or the caller's private one.
    virtual QCoro::Task<QUuid> openChat(QUuid workspaceId, QUuid aiMemberId, bool isPrivate) = 0;
    // In the room's order.
    virtual QCoro::Task<QList<AiChatMessage>> messages(QUuid chatId) = 0;
    // Posts the text as typed; the reply named in the result is then followed with streamReply.
    virtual QCoro::Task<PostedRoomMessage> postMessage(QUuid chatId, QString body) = 0;
    // Returns at once; the request starts now.
    virtual AiChatEventStream streamReply(QUuid replyId) = 0;
    // The new task's id.
    virtual QCoro::Task<QUuid> messageToTask(QUuid messageId, QUuid projectId, QString title) = 0;
};

class SupabaseAiChatRepository final : public AiChatRepositoring {
public:
    explicit SupabaseAiChatRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QUuid> openChat(QUuid workspaceId, QUuid aiMemberId, bool isPrivate) override;
    QCoro::Task<QList<AiChatMessage>> messages(QUuid chatId) override;
    QCoro::Task<PostedRoomMessage> postMessage(QUuid chatId, QString body) override;
    AiChatEventStream streamReply(QUuid replyId) override;
    QCoro::Task<QUuid> messageToTask(QUuid messageId, QUuid projectId, QString title) override;

private:
    SupabaseClient& client_;
};

}  // namespace velmora
