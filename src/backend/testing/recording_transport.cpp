#include "backend/testing/recording_transport.h"

namespace velmora {

void RecordingTransport::enqueue(HttpResponse response) { queue_.push_back(std::move(response)); }

void RecordingTransport::enqueue(int status, QByteArray body, QList<HttpHeader> headers) {
    queue_.push_back(HttpResponse{status, std::move(headers), std::move(body)});
}

void RecordingTransport::enqueueFailure(TransportError error) { queue_.push_back(std::move(error)); }

void RecordingTransport::enqueueStream(StreamReply reply) { queue_.push_back(std::move(reply)); }

QCoro::Task<HttpResponse> RecordingTransport::send(HttpRequest request, CancellationToken cancel) {
    cancel.throwIfCancelled();
    requests_.append(std::move(request));
    // A copy: co_return of a member moves out of it, and the fallback answers every later request too.
    if (queue_.empty()) co_return HttpResponse(fallback_);
    Outcome outcome = std::move(queue_.front());
    queue_.pop_front();
    if (auto* error = std::get_if<TransportError>(&outcome)) throw *error;
    if (auto* stream = std::get_if<StreamReply>(&outcome)) {
        QByteArray body;
        for (const QByteArray& chunk : stream->chunks) body += chunk;
        co_return HttpResponse{stream->status, stream->headers, body};
    }
    co_return std::get<HttpResponse>(std::move(outcome));
}

namespace {
class CannedStream final : public HttpStream {
public:
    CannedStream(RecordingTransport::StreamReply reply, CancellationToken cancel)
        : reply_(std::move(reply)), cancel_(std::move(cancel)) {}

    QCoro::Task<HttpResponse> head() override {
        cancel_.throwIfCancelled();
        co_return HttpResponse{reply_.status, reply_.headers, {}};
    }
    QCoro::Task<std::optional<QByteArray>> next() override {
        cancel_.throwIfCancelled();
        if (next_ < reply_.chunks.size()) co_return reply_.chunks.at(next_++);
        if (reply_.failure) throw *reply_.failure;
        co_return std::nullopt;
    }

private:
    RecordingTransport::StreamReply reply_;
    CancellationToken cancel_;
    qsizetype next_ = 0;
};
}  // namespace

std::unique_ptr<HttpStream> RecordingTransport::openStream(HttpRequest request, CancellationToken cancel) {
    requests_.append(std::move(request));
    StreamReply reply;
    if (!queue_.empty()) {
        Outcome outcome = std::move(queue_.front());
        queue_.pop_front();
        if (auto* canned = std::get_if<StreamReply>(&outcome)) reply = std::move(*canned);
        else if (auto* response = std::get_if<HttpResponse>(&outcome))
            reply = StreamReply{response->status, response->headers, {response->body}, std::nullopt};
        else reply.failure = std::get<TransportError>(std::move(outcome));
    }
    return std::make_unique<CannedStream>(std::move(reply), std::move(cancel));
}

}  // namespace velmora
