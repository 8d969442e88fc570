#pragma once
// An AI member's answer as it is written: the streamed reply of an answering function ("ai-chat",
// and team chat's own) read line by line into AiChatStreamEvent values.
//
//   AiChatEventStream answer = streamAiChatEvents(client, u"ai-chat"_s, posted.replyId);
//   for (;;) {
//       std::optional<AiChatStreamEvent> event = co_await answer.next();  // throws AppError
//       if (!event) break;
//       show(*event);
//   }
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <variant>

#include "backend/app_error.h"
#include "backend/async_stream.h"
#include "foundation/cancellation.h"
#include "models/ai_chat.h"

namespace velmora {

class SupabaseClient;

class AiChatEventStream {
public:
    // One piece of the answer, or how it ended (with the failure, when it failed).
    struct End {
        std::optional<AppError> failure;
    };
    using Item = std::variant<AiChatStreamEvent, End>;

    AiChatEventStream(AsyncStream<Item> items, CancellationToken stop)
        : items_(std::move(items)), stop_(std::move(stop)) {}
    AiChatEventStream(AiChatEventStream&&) noexcept = default;
    AiChatEventStream& operator=(AiChatEventStream&& other) noexcept;
    // Dropping the stream cancels the request behind it.
    ~AiChatEventStream();

    // The next event, in the order the lines came; none once the answer has ended (with or
    // without a final frame). A failed answer throws AppError after the events it gave.
    QCoro::Task<std::optional<AiChatStreamEvent>> next();

private:
    AsyncStream<Item> items_;
    CancellationToken stop_;
    bool ended_ = false;
};

// How long the answer may stay silent before it counts as lost.
inline constexpr std::chrono::seconds kAiAnswerIdleTimeout{180};

// Starts the request at once and returns without waiting. Signed out: the stream ends with
// notAuthenticated and nothing is sent. A refusal ends it with the function's "error" text as
// it stands (an empty one too), else "The answer did not come through.".
AiChatEventStream streamAiChatEvents(SupabaseClient& client, const QString& functionName, const QUuid& replyId);

}  // namespace velmora
