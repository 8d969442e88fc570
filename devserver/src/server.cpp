#include "server.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>

#include <sys/socket.h>

#include "database_pool.h"

namespace velmora::devserver {

using namespace Qt::StringLiterals;

namespace {

// Bytes Qt reads ahead from a connection: past this the peer waits (TCP flow control), so a
// fast sender cannot fill memory while its request is being handled.
constexpr qint64 kReadAheadBytes = 256 * 1024;
// A connection that sends nothing for this long while its request is incomplete, or that
// stays idle between requests, is closed.
constexpr int kIdleMs = 60 * 1000;
// After a refusal the rest of the body is read and dropped for at most this long, so the
// client sees the answer instead of a reset connection.
constexpr int kDrainMs = 5 * 1000;

QByteArray serialize(const HttpResponse& response, bool head, bool keepAlive) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    bool hasType = false;
    for (const auto& [name, value] : response.headers) {
        if (!name.compare("content-type", Qt::CaseInsensitive)) hasType = true;
        out += name + ": " + value + "\r\n";
    }
    if (!hasType && !response.body.isEmpty()) out += "Content-Type: application/json; charset=utf-8\r\n";
    // HEAD answers say 0: clients that send HEAD as a custom verb would wait for the bytes.
    if (response.status != 204 && response.status != 304)
        out += "Content-Length: " + QByteArray::number(head ? 0 : response.body.size()) + "\r\n";
    if (!keepAlive) out += "Connection: close\r\n";
    out += "\r\n";
    if (!head && response.status != 204 && response.status != 304) out += response.body;
    return out;
}

HttpResponse defaultRefusal(int status, const QString& code, const QString& message) {
    return HttpResponse::json(status, QJsonObject{{u"code"_s, code}, {u"message"_s, message}});
}

void removeBodyFile(const HttpRequest& request) {
    if (!request.bodyFile.isEmpty()) QFile::remove(request.bodyFile);
}

}  // namespace

// Hands accepted connections over as descriptors, so each gets its socket on its I/O thread.
class Acceptor : public QTcpServer {
public:
    Acceptor(std::function<void(qintptr)> onAccepted, QObject* parent)
        : QTcpServer(parent), onAccepted_(std::move(onAccepted)) {}

protected:
    void incomingConnection(qintptr descriptor) override { onAccepted_(descriptor); }

private:
    std::function<void(qintptr)> onAccepted_;
};

// An I/O thread's share of the connections; lives on that thread, and so do its connections.
class IoLoop : public QObject {
public:
    QHash<quint64, HttpConnection*> connections;
};

// One client connection while it speaks HTTP: reads one request at a time, waits for its
// answer, and goes on with the next (keep-alive). Lives on its loop's thread.
class HttpConnection : public QObject {
public:
    HttpConnection(Server& server, IoLoop& loop, quint64 id, QTcpSocket* socket)
        : QObject(&loop), server_(server), loop_(loop), id_(id), socket_(socket) {
        socket_->setParent(this);
        socket_->setReadBufferSize(kReadAheadBytes);
        idle_.setSingleShot(true);
        idle_.setInterval(kIdleMs);
        connect(&idle_, &QTimer::timeout, this, [this] { close(true); });
        connect(socket_, &QTcpSocket::readyRead, this, &HttpConnection::onReadyRead);
        connect(socket_, &QTcpSocket::bytesWritten, this, &HttpConnection::onBytesWritten);
        connect(socket_, &QTcpSocket::disconnected, this, [this] { close(true); });
        idle_.start();
    }
    ~HttpConnection() override { discardBody(); }

    quint64 id() const { return id_; }
    IoLoop& loop() const { return loop_; }

    void write(const QByteArray& bytes) {
        if (state_ == State::closed) return;
        socket_->write(bytes);
        // Now rather than on the loop's next turn: an answer usually fits the socket at once.
        socket_->flush();
    }

    // The answer (or its last piece) was written: go on with the next request, or close.
    void finished(bool keepAlive) {
        if (state_ != State::dispatched) return;
        if (!keepAlive) {
            state_ = State::closing;
            socket_->disconnectFromHost();
            return;
        }
        state_ = State::head;
        idle_.start();
        if (socket_->bytesAvailable() > 0) QTimer::singleShot(0, this, &HttpConnection::onReadyRead);
    }

    // Closes the connection; `now` drops what was not written yet.
    void close(bool now) {
        if (state_ == State::closed) return;
        if (now) {
            state_ = State::closed;
            idle_.stop();
            socket_->abort();
            discardBody();
            server_.forget(this);
            deleteLater();
        } else if (state_ != State::dispatched) {
            state_ = State::closing;
            socket_->disconnectFromHost();
        }
    }

    // Gives the socket up (a WebSocket upgrade took it over).
    QTcpSocket* release() {
        state_ = State::closed;
        idle_.stop();
        socket_->disconnect(this);
        socket_->setParent(nullptr);
        server_.forget(this);
        deleteLater();
        return socket_;
    }

private:
    enum class State { head, body, dispatched, draining, closing, closed };

    void onReadyRead() {
        if (state_ == State::draining) {
            socket_->readAll();
            return;
        }
        if (state_ != State::head && state_ != State::body) return;
        idle_.start();
        if (state_ == State::head && !readHead()) return;
        if (state_ == State::body && !readBody()) return;
        if (state_ != State::body) return;
        state_ = State::dispatched;
        idle_.stop();
        server_.dispatch(this, std::move(head_.request), head_.keepAlive);
    }

    // False while the head is incomplete, or when it was refused or handed over.
    bool readHead() {
        const HttpLimits& limits = server_.limits();
        const QByteArray peeked = socket_->peek(limits.maxHeadBytes + 4);
        const auto end = headEnd(peeked);
        if (!end) {
            if (peeked.size() <= limits.maxHeadBytes) return false;
            // A request line that alone fills the allowance is an address too long.
            const qsizetype lineEnd = peeked.indexOf("\r\n");
            const QByteArray target = peeked.left(lineEnd < 0 ? peeked.size() : lineEnd).split(' ').value(1);
            refuse(server_.route(QString::fromUtf8(target.split('?').first())),
                   lineEnd < 0 ? HeadRefusal{414, u"uri_too_long"_s,
                                             u"The request line is longer than %1 bytes"_s.arg(limits.maxHeadBytes)}
                               : HeadRefusal{431, u"header_fields_too_large"_s,
                                             u"The request head is larger than %1 bytes"_s.arg(limits.maxHeadBytes)});
            return false;
        }
        auto parsed = parseHead(peeked.left(*end), limits);
        if (const auto* refusal = std::get_if<HeadRefusal>(&parsed)) {
            socket_->read(*end);
            // The path is still worth reading for the answer's form.
            const QByteArray line = peeked.left(peeked.indexOf("\r\n"));
            const QByteArray target = line.split(' ').value(1);
            refuse(server_.route(QString::fromUtf8(target.split('?').first())), *refusal);
            return false;
        }
        head_ = std::move(std::get<ParsedHead>(parsed));
        if (head_.request.header("upgrade").toLower() == "websocket" && server_.upgrade(this, head_.request))
            return false;
        socket_->read(*end);
        head_.request.peer = socket_->peerAddress();
        service_ = server_.route(head_.request.path);
        limit_ = service_ ? service_->bodyLimit(head_.request) : BodyLimit{};
        if (!head_.chunked && head_.contentLength > limit_.maxBytes) {
            refuse(service_, tooLarge());
            return false;
        }
        const bool hasBody = head_.chunked || head_.contentLength > 0;
        if (hasBody && limit_.toFile) {
            QDir().mkpath(server_.uploadDir_);
            auto file = std::make_unique<QTemporaryFile>(QDir(server_.uploadDir_).filePath(u"body-XXXXXX"_s));
            file->setAutoRemove(false);
            if (!file->open()) {
                refuse(service_, {500, u"internal"_s, u"The upload cannot be stored"_s});
                return false;
            }
            bodyFile_ = std::move(file);
            head_.request.bodyFile = bodyFile_->fileName();
        }
        if (hasBody && head_.expectContinue) socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
        received_ = 0;
        decoder_ = ChunkedDecoder();
        chunkInput_.clear();
        state_ = State::body;
        return true;
    }

    // True once the whole body is in.
    bool readBody() {
        if (!head_.chunked) {
            const qint64 want = head_.contentLength - received_;
            if (want > 0) {
                const QByteArray data = socket_->read(std::min<qint64>(want, socket_->bytesAvailable()));
                if (!store(data)) return false;
            }
            if (received_ < head_.contentLength) return false;
        } else {
            chunkInput_ += socket_->readAll();
            QByteArray decoded;
            const auto result = decoder_.feed(chunkInput_, decoded);
            if (!store(decoded)) return false;
            if (result == ChunkedDecoder::State::malformed) {
                refuse(service_, {400, u"bad_request"_s, u"Malformed chunked body"_s});
                return false;
            }
            if (result == ChunkedDecoder::State::more) return false;
            // Bytes after the body belong to the next request.
            if (!chunkInput_.isEmpty()) {
                refuse(service_, {400, u"bad_request"_s, u"Pipelined requests after a chunked body"_s});
                return false;
            }
        }
        if (bodyFile_) {
            bodyFile_->close();
            bodyFile_.reset();  // the request owns the file now
        }
        return true;
    }

    bool store(const QByteArray& data) {
        if (data.isEmpty()) return true;
        received_ += data.size();
        if (received_ > limit_.maxBytes) {
            refuse(service_, tooLarge());
            return false;
        }
        if (bodyFile_) {
            if (bodyFile_->write(data) != data.size()) {
                refuse(service_, {500, u"internal"_s, u"The upload cannot be stored"_s});
                return false;
            }
        } else {
            head_.request.body += data;
        }
        return true;
    }

    HeadRefusal tooLarge() const {
        return {413, u"payload_too_large"_s,
                u"The request body is larger than %1 bytes"_s.arg(limit_.maxBytes)};
    }

    // Answers before the request reaches its service, then reads and drops what the client
    // still sends for a while and closes.
    void refuse(Service* service, const HeadRefusal& refusal) {
        discardBody();
        const HttpResponse response = service ? service->refusal(refusal.status, refusal.code, refusal.message)
                                              : defaultRefusal(refusal.status, refusal.code, refusal.message);
        socket_->write(serialize(response, false, false));
        state_ = State::draining;
        idle_.stop();
        socket_->readAll();
        QTimer::singleShot(kDrainMs, this, [this] { close(true); });
        onBytesWritten();
    }

    void onBytesWritten() {
        if (state_ == State::draining && socket_->bytesToWrite() == 0 && !halfClosed_) {
            // The answer is out: end our side so the client reads it and closes its own.
            halfClosed_ = true;
            socket_->flush();
            ::shutdown(int(socket_->socketDescriptor()), SHUT_WR);
        }
    }

    void discardBody() {
        if (bodyFile_) {
            bodyFile_->remove();
            bodyFile_.reset();
        }
        if (state_ != State::dispatched) removeBodyFile(head_.request);
        head_.request.bodyFile.clear();
    }

    Server& server_;
    IoLoop& loop_;
    quint64 id_;
    QTcpSocket* socket_;
    QTimer idle_;
    State state_ = State::head;
    ParsedHead head_;
    Service* service_ = nullptr;
    BodyLimit limit_;
    std::unique_ptr<QTemporaryFile> bodyFile_;
    qint64 received_ = 0;
    ChunkedDecoder decoder_;
    QByteArray chunkInput_;
    bool halfClosed_ = false;
};

int Server::defaultIoThreads() { return std::clamp(QThread::idealThreadCount() / 4, 1, 4); }

Server::Server(DatabasePool& pool, QString uploadDir, QObject* parent, int ioThreads)
    : QObject(parent), pool_(pool), uploadDir_(std::move(uploadDir)) {
    listener_ = new Acceptor([this](qintptr descriptor) { accept(descriptor); }, this);
    for (int i = 0; i < (ioThreads > 0 ? ioThreads : defaultIoThreads()); ++i) {
        auto thread = std::make_unique<QThread>();
        thread->setObjectName(u"http-io-%1"_s.arg(i));
        auto* loop = new IoLoop;
        loop->moveToThread(thread.get());
        thread->start();
        ioLoops_.push_back(loop);
        ioThreads_.push_back(std::move(thread));
    }
    webSockets_ = new QWebSocketServer(u"velmora-devserver"_s, QWebSocketServer::NonSecureMode, this);
    connect(webSockets_, &QWebSocketServer::newConnection, this, &Server::onNewWebSocket);
    expirySweep_ = new QTimer(this);
    expirySweep_->setInterval(200);
    connect(expirySweep_, &QTimer::timeout, this, [this] { pool_.expireOverdue(); });
    expirySweep_->start();
}

Server::~Server() {
    for (auto& thread : ioThreads_) {
        thread->quit();
        thread->wait();
    }
    // The loops' threads are gone: their connections go with them, unheard.
    for (IoLoop* loop : ioLoops_) {
        for (HttpConnection* connection : std::as_const(loop->connections)) connection->disconnect();
        delete loop;
    }
}

void Server::accept(qintptr descriptor) {
    if (shuttingDown_) {
        QTcpSocket refused;
        if (refused.setSocketDescriptor(descriptor)) refused.abort();
        return;
    }
    const quint64 id = nextConnectionId_++;
    IoLoop* loop = ioLoops_[nextLoop_++ % ioLoops_.size()];
    ++openConnections_;
    QMetaObject::invokeMethod(
        loop,
        [this, loop, id, descriptor] {
            auto* socket = new QTcpSocket;
            if (!socket->setSocketDescriptor(descriptor)) {
                delete socket;
                --openConnections_;
                checkDrained();
                return;
            }
            // Answers and realtime messages go out as they are written: with Nagle's wait a
            // message written while the peer still holds back its acknowledgement of the last
            // one (delayed ACK) sits in the kernel for up to 40 ms.
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            auto* connection = new HttpConnection(*this, *loop, id, socket);
            loop->connections.insert(id, connection);
            // Accepted just as the server began to stop.
            if (shuttingDown_) connection->close(false);
        },
        Qt::QueuedConnection);
}

quint16 Server::listen(const QHostAddress& address, quint16 port) {
    if (!listener_->listen(address, port)) return 0;
    return listener_->serverPort();
}

void Server::addService(std::unique_ptr<Service> service) {
    std::unique_lock lock(routesMutex_);
    services_.push_back(std::move(service));
}

void Server::setWebSocketHandler(const QString& path,
                                 std::function<void(QWebSocket*, const HttpRequest&)> handler) {
    std::unique_lock lock(routesMutex_);
    webSocketHandlers_.insert(path, std::move(handler));
}

Service* Server::route(const QString& path) const {
    std::shared_lock lock(routesMutex_);
    Service* best = nullptr;
    qsizetype bestLength = -1;
    for (const auto& s : services_) {
        const QString prefix = s->pathPrefix();
        if ((path == prefix || path.startsWith(prefix + u'/')) && prefix.size() > bestLength) {
            best = s.get();
            bestLength = prefix.size();
        }
    }
    return best;
}

void Server::dispatch(HttpConnection* connection, HttpRequest request, bool keepAlive) {
    ++inFlight_;
    const quint64 id = connection->id();
    IoLoop* loop = &connection->loop();
    keepAlive = keepAlive && !shuttingDown_;
    const bool head = request.method == "HEAD";
    if (request.path == u"/health"_s) {
        deliver(*loop, id, serialize(HttpResponse::json(200, QJsonObject{{u"status"_s, u"ok"_s}}), head, keepAlive),
                true, keepAlive);
        return;
    }
    Service* service = route(request.path);
    if (!service) {
        removeBodyFile(request);
        deliver(*loop, id,
                serialize(HttpResponse::json(404, QJsonObject{{u"message"_s, u"no route"_s}}), head, keepAlive), true,
                keepAlive);
        return;
    }
    // Answers travel back to the connection's loop; the connection may be gone by then.
    const auto post = [this, loop, id](QByteArray bytes, bool last, bool keep) {
        QMetaObject::invokeMethod(
            loop,
            [this, loop, id, bytes = std::move(bytes), last, keep]() mutable {
                deliver(*loop, id, std::move(bytes), last, keep);
            },
            Qt::QueuedConnection);
    };
    auto shared = std::make_shared<const HttpRequest>(std::move(request));
    pool_.post(
        [service, shared, post, head, keepAlive] {
            StreamResponder stream([post](QByteArray bytes) { post(std::move(bytes), false, true); });
            HttpResponse response;
            bool streamed = false;
            try {
                streamed = service->handleStreaming(*shared, stream);
                if (!streamed) response = service->handle(*shared);
            } catch (const std::exception& e) {
                streamed = stream.started();
                response = service->refusal(500, u"internal"_s, QString::fromUtf8(e.what()));
            }
            removeBodyFile(*shared);
            if (!streamed)
                post(serialize(response, head, keepAlive), true, keepAlive);
            else if (!stream.started())
                post(serialize(service->refusal(500, u"internal"_s, u"The stream wrote nothing"_s), head, false),
                     true, false);
            else
                post({}, true, keepAlive && stream.framed());
        },
        [service, shared, post, head] {
            removeBodyFile(*shared);
            post(serialize(service->refusal(503, u"pool_busy"_s,
                                            u"Timed out acquiring connection from connection pool."_s),
                           head, false),
                 true, false);
        });
}

void Server::deliver(IoLoop& loop, quint64 connectionId, QByteArray bytes, bool last, bool keepAlive) {
    if (HttpConnection* connection = loop.connections.value(connectionId)) {
        if (!bytes.isEmpty()) connection->write(bytes);
        if (last) connection->finished(keepAlive && !shuttingDown_);
    }
    if (last) {
        --inFlight_;
        checkDrained();
    }
}

void Server::forget(HttpConnection* connection) {
    if (connection->loop().connections.remove(connection->id())) --openConnections_;
    checkDrained();
}

bool Server::upgrade(HttpConnection* connection, const HttpRequest& head) {
    {
        std::shared_lock lock(routesMutex_);
        if (shuttingDown_ || !webSocketHandlers_.contains(head.path)) return false;
    }
    QTcpSocket* socket = connection->release();
    // WebSockets live on the server's own thread. The handshake is still unread in the socket's
    // buffer: the WebSocket server reads it there.
    socket->moveToThread(thread());
    QMetaObject::invokeMethod(
        this,
        [this, socket] {
            webSockets_->handleConnection(socket);
            Q_EMIT socket->readyRead();
        },
        Qt::QueuedConnection);
    return true;
}

void Server::onNewWebSocket() {
    while (webSockets_->hasPendingConnections()) {
        QWebSocket* socket = webSockets_->nextPendingConnection();
        if (!socket) continue;
        socket->setMaxAllowedIncomingFrameSize(kMaxWebSocketFrameBytes);
        socket->setMaxAllowedIncomingMessageSize(kMaxWebSocketFrameBytes);
        socket->setReadBufferSize(kReadAheadBytes);
        // A message sent in many small frames is bounded as a whole too.
        auto pending = std::make_shared<qint64>(0);
        const auto counted = [socket, pending](qint64 size, bool last) {
            *pending = last ? 0 : *pending + size;
            if (*pending > kMaxWebSocketFrameBytes)
                socket->close(QWebSocketProtocol::CloseCodeTooMuchData, u"message too large"_s);
        };
        connect(socket, &QWebSocket::textFrameReceived, socket,
                [counted](const QString& frame, bool last) { counted(frame.size(), last); });
        connect(socket, &QWebSocket::binaryFrameReceived, socket,
                [counted](const QByteArray& frame, bool last) { counted(frame.size(), last); });
        HttpRequest r;
        r.method = "GET";
        const QUrl url = socket->requestUrl();
        r.path = url.path(QUrl::FullyDecoded);
        r.rawQuery = url.query(QUrl::FullyEncoded);
        r.query = QUrlQuery(url);
        const QNetworkRequest req = socket->request();
        for (const QByteArray& name : req.rawHeaderList()) r.headers.insert(name.toLower(), req.rawHeader(name));
        r.peer = socket->peerAddress();
        std::function<void(QWebSocket*, const HttpRequest&)> handler;
        {
            std::shared_lock lock(routesMutex_);
            handler = webSocketHandlers_.value(r.path);
        }
        if (!handler || shuttingDown_) {
            socket->close(QWebSocketProtocol::CloseCodeGoingAway, u"no such endpoint"_s);
            socket->deleteLater();
            continue;
        }
        handler(socket, r);
    }
}

void Server::beginShutdown() {
    if (shuttingDown_.exchange(true)) return;
    listener_->close();
    // Requests being answered finish (and then close); connections between requests, or in the
    // middle of sending one, close now.
    for (IoLoop* loop : ioLoops_)
        QMetaObject::invokeMethod(
            loop,
            [loop] {
                const auto all = loop->connections.values();
                for (HttpConnection* connection : all) connection->close(false);
            },
            Qt::QueuedConnection);
    checkDrained();
}

bool Server::isDrained() const { return shuttingDown_ && inFlight_ == 0 && openConnections_ == 0; }

int Server::requestsInFlight() const { return inFlight_; }

void Server::checkDrained() {
    if (!isDrained()) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isDrained()) emit drained();
        },
        Qt::QueuedConnection);
}

}  // namespace velmora::devserver
