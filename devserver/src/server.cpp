#include "server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QUrl>
#include <QWebSocket>

namespace velmora::devserver {

namespace {
QByteArray methodName(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

void send(QHttpServerResponder& responder, const HttpResponse& response, bool head) {
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
    bool hasType = false;
    for (const auto& [name, value] : response.headers) {
        if (!name.compare("content-type", Qt::CaseInsensitive)) hasType = true;
        responder.writeHeader(name, value);
    }
    if (!hasType && !response.body.isEmpty()) responder.writeHeader("Content-Type", "application/json; charset=utf-8");
    responder.writeHeader("Content-Length", head ? "0" : QByteArray::number(response.body.size()));
    // The first body write also ends the header block, so an empty body still needs one.
    responder.writeBody(head ? QByteArray() : response.body);
}

bool isWebSocketUpgrade(const HttpRequest& r) {
    return r.header("upgrade").toLower() == "websocket";
}
}  // namespace

Server::Server(QObject* parent) : QAbstractHttpServer(parent) {
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &Server::onNewWebSocket);
}

Server::~Server() = default;

void Server::addService(std::unique_ptr<Service> service) { services_.push_back(std::move(service)); }

void Server::setWebSocketHandler(const QString& path,
                                 std::function<void(QWebSocket*, const HttpRequest&)> handler) {
    webSocketHandlers_.insert(path, std::move(handler));
}

HttpRequest Server::toHttpRequest(const QHttpServerRequest& request) {
    HttpRequest r;
    r.method = methodName(request.method());
    const QUrl url = request.url();
    r.path = url.path(QUrl::FullyDecoded);
    r.rawQuery = url.query(QUrl::FullyEncoded);
    r.query = QUrlQuery(url);
    for (const auto& [name, value] : request.headers()) {
        const QByteArray key = name.toLower();
        // Repeated headers fold into one, as HTTP allows for list-valued headers.
        if (r.headers.contains(key))
            r.headers[key] += ", " + value;
        else
            r.headers.insert(key, value);
    }
    r.body = request.body();
    r.peer = request.remoteAddress();
    return r;
}

bool Server::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    HttpRequest r = toHttpRequest(request);
    if (isWebSocketUpgrade(r) && webSocketHandlers_.contains(r.path)) return true;  // upgraded by the base class

    auto responder = makeResponder(request, socket);
    const bool head = r.method == "HEAD";
    if (r.path == QStringLiteral("/health")) {
        send(responder, HttpResponse::json(200, QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}}), head);
        return true;
    }
    Service* best = nullptr;
    qsizetype bestLength = -1;
    for (const auto& s : services_) {
        const QString prefix = s->pathPrefix();
        if ((r.path == prefix || r.path.startsWith(prefix + QLatin1Char('/'))) && prefix.size() > bestLength) {
            best = s.get();
            bestLength = prefix.size();
        }
    }
    if (!best) {
        send(responder, HttpResponse::json(404, QJsonObject{{QStringLiteral("message"), QStringLiteral("no route")}}),
             head);
        return true;
    }
    try {
        if (best->handleStreaming(r, responder)) return true;
        send(responder, best->handle(r), head);
    } catch (const std::exception& e) {
        send(responder, HttpResponse::error(500, QStringLiteral("500"), QString::fromUtf8(e.what())), head);
    }
    return true;
}

void Server::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    auto responder = makeResponder(request, socket);
    send(responder, HttpResponse::json(404, QJsonObject{{QStringLiteral("message"), QStringLiteral("no route")}}),
         false);
}

void Server::onNewWebSocket() {
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
        if (!socket) continue;
        HttpRequest r;
        r.method = "GET";
        const QUrl url = socket->requestUrl();
        r.path = url.path(QUrl::FullyDecoded);
        r.rawQuery = url.query(QUrl::FullyEncoded);
        r.query = QUrlQuery(url);
        const QNetworkRequest req = socket->request();
        for (const QByteArray& name : req.rawHeaderList()) r.headers.insert(name.toLower(), req.rawHeader(name));
        r.peer = socket->peerAddress();
        auto it = webSocketHandlers_.find(r.path);
        if (it == webSocketHandlers_.end()) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("no such endpoint"));
            socket.release()->deleteLater();
            continue;
        }
        it.value()(socket.release(), r);
    }
}

}  // namespace velmora::devserver
