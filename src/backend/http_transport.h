#pragma once
// The HTTP boundary of the backend client. Everything the client sends goes through one
// HttpTransport: the real one over QNetworkAccessManager, the request deadline wrapped around
// it, or a recording transport in tests.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

#include "foundation/cancellation.h"

class QNetworkAccessManager;

namespace velmora {

struct HttpHeader {
    QByteArray name;
    QByteArray value;
    friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};

// Header lists keep the order they were set in; names compare case-insensitively.
QByteArray findHeader(const QList<HttpHeader>& headers, QByteArrayView name);
bool containsHeader(const QList<HttpHeader>& headers, QByteArrayView name);

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    QList<HttpHeader> headers;
    QByteArray body;
    // How long the request may wait without any progress before it fails as timed out.
    std::chrono::milliseconds timeout{60'000};

    QByteArray header(QByteArrayView name) const { return findHeader(headers, name); }
    bool hasHeader(QByteArrayView name) const { return containsHeader(headers, name); }
    void setHeader(const QByteArray& name, const QByteArray& value);  // replaces an earlier one
    void removeHeader(QByteArrayView name);
};

struct HttpResponse {
    int status = 0;
    QList<HttpHeader> headers;
    QByteArray body;

    QByteArray header(QByteArrayView name) const { return findHeader(headers, name); }
    bool isSuccess() const { return status >= 200 && status < 300; }
};

// A failure below HTTP: no answer at all. "timed out" and "cancelled" stay apart from the rest
// because callers treat them differently (the stall report, the silent cancellation).
class TransportError : public std::runtime_error {
public:
    enum class Kind { timedOut, cancelled, other };
    TransportError(Kind kind, QString message);

    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }  // the readable description

    static TransportError timedOut() { return {Kind::timedOut, QStringLiteral("The request timed out.")}; }
    static TransportError cancelled() { return {Kind::cancelled, QStringLiteral("cancelled")}; }

private:
    Kind kind_;
    QString message_;
};

// A reply read while it arrives (streamed function replies).
class HttpStream {
public:
    virtual ~HttpStream() = default;
    // Waits for the status and headers; the returned response has an empty body.
    virtual QCoro::Task<HttpResponse> head() = 0;
    // The next piece of the body as it arrives; none once the body is complete. A pause longer
    // than the request's timeout fails with TransportError::timedOut.
    virtual QCoro::Task<std::optional<QByteArray>> next() = 0;
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // Sends one request and returns its answer, whatever its status. Throws TransportError when
    // no answer comes, CancelledError when `cancel` fires first.
    virtual QCoro::Task<HttpResponse> send(HttpRequest request, CancellationToken cancel) = 0;
    // Starts a request whose body is read piece by piece.
    virtual std::unique_ptr<HttpStream> openStream(HttpRequest request, CancellationToken cancel) = 0;
};

// The real transport. Lives on the thread that created it (the main thread).
class NetworkTransport final : public HttpTransport {
public:
    explicit NetworkTransport(QNetworkAccessManager* manager = nullptr);  // null: one of its own
    ~NetworkTransport() override;

    QCoro::Task<HttpResponse> send(HttpRequest request, CancellationToken cancel) override;
    std::unique_ptr<HttpStream> openStream(HttpRequest request, CancellationToken cancel) override;

    QNetworkAccessManager* manager() const { return manager_; }

private:
    QNetworkAccessManager* manager_;
    std::unique_ptr<QNetworkAccessManager> owned_;
};

}  // namespace velmora
