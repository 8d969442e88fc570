#pragma once
// The HTTP and WebSocket front. Reads requests on the event loop within bounds (head, query,
// body), runs each on a worker of the database pool and writes the answer back on the event
// loop; hands WebSocket upgrades to their handler. Bodies that go to disk (uploads) are streamed
// to a file as they arrive.
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "http.h"
#include "http_reader.h"

class QTcpServer;
class QTimer;
class QWebSocket;
class QWebSocketServer;

namespace velmora::devserver {

class DatabasePool;
class HttpConnection;

class Server : public QObject {
    Q_OBJECT
public:
    // Requests run on `pool`; streamed bodies are written under `uploadDir`.
    Server(DatabasePool& pool, QString uploadDir, QObject* parent = nullptr);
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

signals:
    void drained();

private:
    friend class HttpConnection;
    Service* route(const QString& path) const;
    void dispatch(HttpConnection* connection, HttpRequest request, bool keepAlive);
    void deliver(quint64 connectionId, QByteArray bytes, bool last, bool keepAlive);
    void forget(HttpConnection* connection);
    bool upgrade(HttpConnection* connection, const HttpRequest& head);
    void onNewWebSocket();
    void checkDrained();

    DatabasePool& pool_;
    QString uploadDir_;
    HttpLimits limits_;
    QTcpServer* listener_ = nullptr;
    QWebSocketServer* webSockets_ = nullptr;
    QTimer* expirySweep_ = nullptr;
    std::vector<std::unique_ptr<Service>> services_;
    QHash<QString, std::function<void(QWebSocket*, const HttpRequest&)>> webSocketHandlers_;
    QHash<quint64, HttpConnection*> connections_;
    quint64 nextConnectionId_ = 1;
    int inFlight_ = 0;
    bool shuttingDown_ = false;
};

}  // namespace velmora::devserver
