#pragma once
// Requests, responses and the interface every service of the local backend implements.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QHttpServerResponder>
#include <QUrlQuery>

#include <functional>

#include "config.h"
#include "database_pool.h"

namespace velmora::devserver {

class Jwt;

struct HttpRequest {
    QByteArray method;                      // upper-case: GET, POST, …
    QString path;                           // decoded path, e.g. "/rest/v1/tasks"
    QUrlQuery query;
    QString rawQuery;                       // the query as sent (percent-encoded)
    QHash<QByteArray, QByteArray> headers;  // lower-case names
    QByteArray body;
    // Set instead of `body` for a body streamed to disk (storage uploads): the file holding it,
    // removed once the request is answered.
    QString bodyFile;
    QHostAddress peer;

    QByteArray header(const QByteArray& lowerName) const { return headers.value(lowerName); }
};

struct HttpResponse {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static HttpResponse json(int status, const QJsonValue& body);
    static HttpResponse rawJson(int status, QByteArray body);
    // The REST error JSON {code, message, details, hint}.
    static HttpResponse error(int status, const QString& code, const QString& message,
                              const QString& details = {}, const QString& hint = {});
    HttpResponse& withHeader(QByteArray name, QByteArray value) {
        headers.append(qMakePair(std::move(name), std::move(value)));
        return *this;
    }
};

// The reason phrase of a status line ("Not Found").
QByteArray reasonPhrase(int status);

// A response written piece by piece (server-sent events). The first body write ends the header
// block. Writes go out through the event loop, so a handler may write from its worker thread.
class StreamResponder {
public:
    using StatusCode = QHttpServerResponder::StatusCode;
    explicit StreamResponder(std::function<void(QByteArray)> sink) : sink_(std::move(sink)) {}

    void writeStatusLine(StatusCode status);
    void writeHeader(const QByteArray& name, const QByteArray& value);
    void writeBody(const char* data, qint64 size);
    void writeBody(const QByteArray& body) { writeBody(body.constData(), body.size()); }

    // Whether the reader can tell where the body ends (a length or chunks); otherwise the
    // connection closes after the response.
    bool framed() const { return framed_; }
    bool started() const { return started_; }

private:
    std::function<void(QByteArray)> sink_;
    QByteArray head_;
    bool started_ = false;
    bool headEnded_ = false;
    bool framed_ = false;
};

// What every service needs: configuration, the database and the token helper. Requests run on
// the workers of `database`; its exec and transactionAs use the running worker's connection.
struct ServerContext {
    Config config;
    DatabasePool& database;
    Jwt& jwt;
};

// How much of a body a request may send, and whether it goes to disk instead of memory.
struct BodyLimit {
    qint64 maxBytes = 10 * 1024 * 1024;
    bool toFile = false;
};

// A service answers the requests under its path prefix. `handle` and `handleStreaming` run on a
// worker thread, several at once: a service keeps no unguarded state between requests.
class Service {
public:
    virtual ~Service() = default;
    virtual QString pathPrefix() const = 0;  // e.g. "/auth/v1"
    virtual HttpResponse handle(const HttpRequest& request) = 0;
    // Services that stream override this, write to the responder and answer true.
    virtual bool handleStreaming(const HttpRequest&, StreamResponder&) { return false; }
    // The body a request may send, known from its head alone.
    virtual BodyLimit bodyLimit(const HttpRequest&) const { return {}; }
    // The answer to a request refused before the service saw it (too large, server busy), in
    // the service's own error form. `code` is a word ("payload_too_large", "pool_busy", …); the
    // default is the REST form {code, message, details, hint}, with the gateway's code for a busy
    // pool (PGRST003) and the status for the others.
    virtual HttpResponse refusal(int status, const QString& code, const QString& message) const;
};

}  // namespace velmora::devserver
