#include "repositories/ai_chat_stream.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "backend/auth_client.h"
#include "backend/auth_error.h"
#include "backend/backend_errors.h"
#include "backend/supabase_client.h"
#include "foundation/uuid_text.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

using Item = AiChatEventStream::Item;

// The reason a refused answer gives: its body's "error" text exactly as sent.
QString refusalText(const QByteArray& body) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject()) {
        const QJsonValue error = document.object().value("error"_L1);
        if (error.isString()) return error.toString();
    }
    return u"The answer did not come through."_s;
}

AppError streamFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const FunctionsError& refused) {
        return AppError::server(refusalText(refused.body()));
    } catch (...) {
        return AppError::from(error);
    }
}

QCoro::Task<void> readAnswer(SupabaseClient& client, QString functionName, QUuid replyId,
                             AsyncStreamWriter<Item> writer, CancellationToken stop) {
    bool signedIn = true;
    try {
        co_await client.auth().session();
    } catch (const AuthError& e) {
        if (e.kind() != AuthError::Kind::sessionMissing) throw;
        signedIn = false;
    }
    if (!signedIn) throw AppError::notAuthenticated();
    stop.throwIfCancelled();
    if (!BackendConfig::isValidProjectUrl(client.config().url))
        throw AppError::server(u"The answer had nowhere to come from."_s);

    QByteArray body = QJsonDocument(QJsonObject{{u"reply_id"_s, uuidUpper(replyId)}}).toJson(QJsonDocument::Compact);
    const std::unique_ptr<FunctionLineStream> lines =
        client.functions().stream(functionName, std::move(body), kAiAnswerIdleTimeout, stop);
    AiChatStreamAccumulator accumulator;
    for (;;) {
        const std::optional<QString> line = co_await lines->nextLine();
        if (!line) break;
        const std::optional<AiChatStreamEvent> event = accumulator.consume(*line);
        if (event && !writer.push(*event)) co_return;  // nobody listens any more
    }
}

QCoro::Task<void> produce(SupabaseClient& client, QString functionName, QUuid replyId, AsyncStreamWriter<Item> writer,
                          CancellationToken stop) {
    std::optional<AppError> failure;
    try {
        co_await readAnswer(client, std::move(functionName), replyId, writer, stop);
    } catch (...) {
        failure = streamFailure(std::current_exception());
    }
    writer.push(AiChatEventStream::End{failure});
}

}  // namespace

AiChatEventStream& AiChatEventStream::operator=(AiChatEventStream&& other) noexcept {
    if (this != &other) {
        if (items_.isValid()) stop_.cancel();
        items_ = std::move(other.items_);
        stop_ = std::move(other.stop_);
        ended_ = other.ended_;
    }
    return *this;
}

AiChatEventStream::~AiChatEventStream() {
    if (items_.isValid()) stop_.cancel();
}

QCoro::Task<std::optional<AiChatStreamEvent>> AiChatEventStream::next() {
    if (ended_) co_return std::nullopt;
    const std::optional<Item> item = co_await items_.next();
    if (!item) {
        ended_ = true;
        co_return std::nullopt;
    }
    if (const auto* event = std::get_if<AiChatStreamEvent>(&*item)) co_return *event;
    ended_ = true;
    const End& end = std::get<End>(*item);
    if (end.failure) throw *end.failure;
    co_return std::nullopt;
}

AiChatEventStream streamAiChatEvents(SupabaseClient& client, const QString& functionName, const QUuid& replyId) {
    auto [writer, items] = makeAsyncStream<Item>();
    const CancellationToken stop;
    runInBackground(produce(client, functionName, replyId, writer, stop));
    return AiChatEventStream(std::move(items), stop);
}

}  // namespace velmora
