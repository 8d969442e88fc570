#pragma once
// A transport for tests: records every request and answers with canned responses in order.
// Answers come back at once, so a test can run the client's tasks with QCoro::waitFor.
#include <QByteArray>
#include <QList>

#include <deque>
#include <variant>

#include "backend/http_transport.h"

namespace velmora {

class RecordingTransport final : public HttpTransport {
public:
    // A canned streamed reply: the status and headers, then the pieces of the body, then
    // either the end or a failure.
    struct StreamReply {
        int status = 200;
        QList<HttpHeader> headers;
        QList<QByteArray> chunks;
        std::optional<TransportError> failure;
    };

    void enqueue(HttpResponse response);
    void enqueue(int status, QByteArray body, QList<HttpHeader> headers = {});
    void enqueueFailure(TransportError error);
    void enqueueStream(StreamReply reply);

    // The answer given when nothing is queued: 200 with an empty JSON list.
    void setFallback(HttpResponse response) { fallback_ = std::move(response); }

    const QList<HttpRequest>& requests() const { return requests_; }
    const HttpRequest& last() const { return requests_.back(); }
    void clear() { requests_.clear(); }

    QCoro::Task<HttpResponse> send(HttpRequest request, CancellationToken cancel) override;
    std::unique_ptr<HttpStream> openStream(HttpRequest request, CancellationToken cancel) override;

private:
    using Outcome = std::variant<HttpResponse, TransportError, StreamReply>;
    QList<HttpRequest> requests_;
    std::deque<Outcome> queue_;
    HttpResponse fallback_{200, {{"Content-Type", "application/json"}}, "[]"};
};

}  // namespace velmora
