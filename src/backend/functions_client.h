#pragma once
// Edge functions (/functions/v1/<name>): a JSON body in, the reply out.
#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

#include "backend/http_transport.h"
#include "foundation/cancellation.h"

namespace velmora {

class SupabaseClient;

// The reply of a streamed call, line by line as it arrives.
class FunctionLineStream {
public:
    FunctionLineStream(std::unique_ptr<HttpStream> stream, CancellationToken cancel);
    ~FunctionLineStream();

    // The next complete line without its line break ("data: {…}", blank lines included); none
    // at the end of the reply (a last line without a line break is still given). A non-success
    // status fails the first call with FunctionsError; silence longer than the idle timeout
    // with TransportError::timedOut; cancellation with CancelledError.
    QCoro::Task<std::optional<QString>> nextLine();

    void cancel() { cancel_.cancel(); }

private:
    std::unique_ptr<HttpStream> stream_;
    CancellationToken cancel_;
    QByteArray buffer_;
    bool started_ = false;
    bool ended_ = false;
};

class FunctionsClient {
public:
    static constexpr std::chrono::seconds defaultTimeout{150};

    explicit FunctionsClient(const SupabaseClient& client) : client_(&client) {}

    // POSTs the body (JSON) and returns the reply body. A non-success status throws
    // FunctionsError (relay or HTTP form); no answer throws TransportError.
    QCoro::Task<QByteArray> invoke(const QString& name, QByteArray jsonBody, CancellationToken cancel = {}) const;

    // POSTs the body and reads the reply while it arrives. idleTimeout bounds the silence between
    // two pieces of the reply; the REST deadline never applies.
    std::unique_ptr<FunctionLineStream> stream(const QString& name, QByteArray jsonBody,
                                               std::chrono::milliseconds idleTimeout,
                                               CancellationToken cancel = {}) const;

    HttpRequest request(const QString& name, QByteArray jsonBody) const;

private:
    const SupabaseClient* client_;
};

}  // namespace velmora
