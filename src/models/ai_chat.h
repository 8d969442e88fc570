#pragma once
// Messages of AI rooms, what posting one returns, and the accumulator that reads the streamed
// reply of the "ai-chat" function line by line.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/coding_extras.h"
#include "models/profile.h"

namespace velmora {

struct AiChatMessage {
    QUuid id;
    QUuid chatId;
    std::optional<QUuid> authorId;
    QString role = QStringLiteral("user");   // "assistant" for the AI member's replies
    QString body;
    QString status = QStringLiteral("done");  // "thinking" while streamed, "failed", "done"
    std::optional<QString> error;
    std::optional<QUuid> taskId;
    std::optional<QDateTime> createdAt;
    qint64 seq = 0;  // position in the room
    std::optional<Profile> author;

    bool becameTask() const { return taskId.has_value(); }

    static AiChatMessage fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const AiChatMessage&, const AiChatMessage&) = default;
};
size_t qHash(const AiChatMessage& value, size_t seed = 0);

struct PostedRoomMessage {
    QUuid chatId;
    QUuid messageId;
    QUuid replyId;  // the reply the backend opened for the AI member's answer

    static PostedRoomMessage fromJson(const JsonIn& in);
};

struct AiChatStreamEvent {
    enum class Kind { status, text, finished };
    Kind kind;
    QString payload;  // for `text`, the whole answer so far

    static AiChatStreamEvent status(QString s) { return {Kind::status, std::move(s)}; }
    static AiChatStreamEvent text(QString s) { return {Kind::text, std::move(s)}; }
    static AiChatStreamEvent finished(QString s) { return {Kind::finished, std::move(s)}; }
    friend bool operator==(const AiChatStreamEvent&, const AiChatStreamEvent&) = default;
};

class AiChatStreamAccumulator {
public:
    QString answer;  // the reply accumulated so far

    // Reads one line of the event stream (without its terminator); malformed lines yield nothing.
    std::optional<AiChatStreamEvent> consume(const QString& line);
};

}  // namespace velmora
