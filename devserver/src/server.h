#pragma once
// The HTTP and WebSocket front. HTTP connections are shared out among a few I/O threads, each
// with an event loop of its own: one reads a connection's requests within bounds (head, query,
// body), runs each on a worker of the database pool and writes the answer back. Accepting
// connections and WebSockets (handed to their handler on upgrade) stay on the thread that made
// the server. Bodies that go to disk (uploads) are streamed to a file as they arrive.
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <vector>

#include "http.h"
#include "http_reader.h"

class QThread;
class QTimer;
class QWebSocket;
class QWebSocketServer;

namespace velmora::devserver {

class Acceptor;
class DatabasePool;
class HttpConnection;
class IoLoop;

class Server : public QObject {
    Q_OBJECT
public:
    // Requests run on `pool`; streamed bodies are written under `uploadDir`. `ioThreads` (0: a
    // share of the cores) read and write the HTTP connections.
    Server(DatabasePool& pool, QString uploadDir, QObject* parent = nullptr, int ioThreads = 0);
    ~Server() override;

    // Answers the port listened on, 0 on failure.
    quint16 listen(const QHostAddress& address, quint16 port);

    void addService(std::unique_ptr<Service> service);
    // The handler owns the socket from then on (parent it or delete it on disconnect).
    void setWebSocketHandler(const QString& path,
                             std::function<void(QWebSocket*, const HttpRequest& upgradeRequest)> handler);

    // Stops accepting connections, closes idle ones and lets requests in flight finish;
    // `drained` follows once none is left.
    void beginShutdown();
    bool isDrained() const;
    int requestsInFlight() const;

    const HttpLimits& limits() const { return limits_; }
    // Frames and messages a WebSocket may send.
    static constexpr qint64 kMaxWebSocketFrameBytes = 1024 * 1024;
    // I/O threads when none are asked for: one event loop keeps up with a couple of thousand
    // requests a second, so a quarter of the cores, within bounds.
    static int defaultIoThreads();

signals:
    void drained();

private:
    friend class HttpConnection;
    // These run on an I/O thread, for a connection of its loop.
    Service* route(const QString& path) const;
    void dispatch(HttpConnection* connection, HttpRequest request, bool keepAlive);
    void deliver(IoLoop& loop, quint64 connectionId, QByteArray bytes, bool last, bool keepAlive);
    void forget(HttpConnection* connection);
    bool upgrade(HttpConnection* connection, const HttpRequest& head);

    void accept(qintptr descriptor);
    void onNewWebSocket();
    // From any thread: `drained` follows on the server's thread once nothing is left.
    void checkDrained();

    DatabasePool& pool_;
    QString uploadDir_;
    HttpLimits limits_;
    Acceptor* listener_ = nullptr;
    QWebSocketServer* webSockets_ = nullptr;
    QTimer* expirySweep_ = nullptr;
    // Services and handlers are added while the server already listens; I/O threads read them.
    mutable std::shared_mutex routesMutex_;
    std::vector<std::unique_ptr<Service>> services_;
    QHash<QString, std::function<void(QWebSocket*, const HttpRequest&)>> webSocketHandlers_;
    std::vector<std::unique_ptr<QThread>> ioThreads_;
    std::vector<IoLoop*> ioLoops_;  // each lives on its thread
    size_t nextLoop_ = 0;
    quint64 nextConnectionId_ = 1;
    std::atomic<int> openConnections_ = 0;  // accepted and not yet forgotten
    std::atomic<int> inFlight_ = 0;
    std::atomic<bool> shuttingDown_ = false;
};

}  // namespace velmora::devserver
