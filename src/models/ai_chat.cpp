#include "models/ai_chat.h"

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

AiChatMessage AiChatMessage::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .chatId = in.required<QUuid>("chat_id"_L1),
        .authorId = in.optional<QUuid>("author_id"_L1),
        .role = in.defaulted<QString>("role"_L1, u"user"_s),
        .body = in.defaulted<QString>("body"_L1, QString()),
        .status = in.defaulted<QString>("status"_L1, u"done"_s),
        .error = in.optional<QString>("error"_L1),
        .taskId = in.optional<QUuid>("task_id"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
        .seq = in.defaulted<qint64>("seq"_L1, 0),
        .author = in.optional<Profile>("author"_L1),
    };
}

void AiChatMessage::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("chat_id"_L1, chatId);
    out.writeIfPresent("author_id"_L1, authorId);
    out.write("role"_L1, role);
    out.write("body"_L1, body);
    out.write("status"_L1, status);
    out.writeIfPresent("error"_L1, error);
    out.writeIfPresent("task_id"_L1, taskId);
    out.writeIfPresent("created_at"_L1, createdAt);
    out.write("seq"_L1, seq);
    out.writeIfPresent("author"_L1, author);
}

size_t qHash(const AiChatMessage& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.chatId).add(v.authorId).add(v.role).add(v.body).add(v.status).add(v.error).add(v.taskId)
        .add(v.createdAt).add(v.seq).add(v.author)
        .result();
}

PostedRoomMessage PostedRoomMessage::fromJson(const JsonIn& in) {
    return {
        .chatId = in.required<QUuid>("chat_id"_L1),
        .messageId = in.required<QUuid>("message_id"_L1),
        .replyId = in.required<QUuid>("reply_id"_L1),
    };
}

namespace {
// The JSON object one data line carries.
struct Frame {
    std::optional<QString> delta;
    std::optional<QString> status;
    std::optional<bool> done;
    std::optional<QString> body;

    static Frame fromJson(const JsonIn& in) {
        return {
            .delta = in.optional<QString>("delta"_L1),
            .status = in.optional<QString>("status"_L1),
            .done = in.optional<bool>("done"_L1),
            .body = in.optional<QString>("body"_L1),
        };
    }
};
}  // namespace

std::optional<AiChatStreamEvent> AiChatStreamAccumulator::consume(const QString& line) {
    static const QString prefix = u"data: "_s;
    if (!line.startsWith(prefix)) return std::nullopt;
    Frame frame;
    try {
        const QJsonValue value = parseJsonBytes(line.mid(prefix.size()).toUtf8());
        if (!value.isObject()) return std::nullopt;
        frame = Frame::fromJson(JsonIn(value.toObject()));
    } catch (const JsonDecodeError&) {
        return std::nullopt;
    }
    if (frame.done == true && frame.body) {
        answer = *frame.body;
        return AiChatStreamEvent::finished(*frame.body);
    }
    if (frame.delta && !frame.delta->isEmpty()) {
        answer += *frame.delta;
        return AiChatStreamEvent::text(answer);
    }
    if (frame.status && !frame.status->isEmpty()) return AiChatStreamEvent::status(*frame.status);
    return std::nullopt;
}

}  // namespace velmora
