#include "backend/functions_client.h"

#include "backend/backend_errors.h"
#include "backend/supabase_client.h"

namespace velmora {

namespace {
bool isRelayError(const QList<HttpHeader>& headers) {
    return findHeader(headers, "x-relay-error").compare("true", Qt::CaseInsensitive) == 0;
}
}  // namespace

HttpRequest FunctionsClient::request(const QString& name, QByteArray jsonBody) const {
    HttpRequest request;
    request.method = "POST";
    request.url = client_->endpoint(QStringLiteral("/functions/v1/") + QString::fromLatin1(QUrl::toPercentEncoding(name)));
    client_->authorize(request);
    request.setHeader("Content-Type", "application/json");
    request.body = std::move(jsonBody);
    request.timeout = defaultTimeout;
    return request;
}

QCoro::Task<QByteArray> FunctionsClient::invoke(const QString& name, QByteArray jsonBody, CancellationToken cancel) const {
    const SupabaseClient& client = *client_;
    HttpRequest authorized = co_await client.authorized(request(name, std::move(jsonBody)));
    cancel.throwIfCancelled();
    HttpResponse response = co_await client.transport().send(std::move(authorized), cancel);
    cancel.throwIfCancelled();
    if (isRelayError(response.headers)) throw FunctionsError::relayError(response.status, response.body);
    if (!response.isSuccess()) throw FunctionsError::httpError(response.status, response.body);
    co_return response.body;
}

namespace {
// Opens the stream once the request is authorised, so a due refresh finishes before it goes out.
class AuthorizedStream final : public HttpStream {
public:
    AuthorizedStream(const SupabaseClient& client, HttpRequest request, CancellationToken cancel)
        : client_(client), request_(std::move(request)), cancel_(std::move(cancel)) {}

    QCoro::Task<HttpResponse> head() override {
        if (!inner_) {
            HttpRequest authorized = co_await client_.authorized(std::move(request_));
            cancel_.throwIfCancelled();
            inner_ = client_.transport().openStream(std::move(authorized), cancel_);
        }
        co_return co_await inner_->head();
    }

    QCoro::Task<std::optional<QByteArray>> next() override {
        if (!inner_) co_await head();
        co_return co_await inner_->next();
    }

private:
    const SupabaseClient& client_;
    HttpRequest request_;
    CancellationToken cancel_;
    std::unique_ptr<HttpStream> inner_;
};
}  // namespace

std::unique_ptr<FunctionLineStream> FunctionsClient::stream(const QString& name, QByteArray jsonBody,
                                                            std::chrono::milliseconds idleTimeout,
                                                            CancellationToken cancel) const {
    HttpRequest req = request(name, std::move(jsonBody));
    req.timeout = idleTimeout;
    req.setHeader("Accept", "text/event-stream");
    CancellationToken own = cancel.child();
    auto inner = std::make_unique<AuthorizedStream>(*client_, std::move(req), own);
    return std::make_unique<FunctionLineStream>(std::move(inner), own);
}

FunctionLineStream::FunctionLineStream(std::unique_ptr<HttpStream> stream, CancellationToken cancel)
    : stream_(std::move(stream)), cancel_(std::move(cancel)) {}

FunctionLineStream::~FunctionLineStream() = default;

QCoro::Task<std::optional<QString>> FunctionLineStream::nextLine() {
    cancel_.throwIfCancelled();
    if (!started_) {
        const HttpResponse head = co_await stream_->head();
        cancel_.throwIfCancelled();
        started_ = true;
        if (!head.isSuccess() || isRelayError(head.headers)) {
            QByteArray body;
            for (;;) {
                std::optional<QByteArray> chunk = co_await stream_->next();
                if (!chunk) break;
                body += *chunk;
            }
            ended_ = true;
            if (isRelayError(head.headers)) throw FunctionsError::relayError(head.status, body);
            throw FunctionsError::httpError(head.status, body);
        }
    }
    for (;;) {
        const qsizetype newline = buffer_.indexOf('\n');
        if (newline >= 0) {
            QByteArray line = buffer_.left(newline);
            buffer_.remove(0, newline + 1);
            if (line.endsWith('\r')) line.chop(1);
            co_return QString::fromUtf8(line);
        }
        if (ended_) {
            if (buffer_.isEmpty()) co_return std::nullopt;
            QByteArray line = std::exchange(buffer_, {});
            if (line.endsWith('\r')) line.chop(1);
            co_return QString::fromUtf8(line);
        }
        std::optional<QByteArray> chunk = co_await stream_->next();
        cancel_.throwIfCancelled();
        if (chunk) buffer_ += *chunk;
        else ended_ = true;
    }
}

}  // namespace velmora
