#pragma once
// The HTTP and WebSocket front: routes each request to the service owning its path prefix.
#include <QAbstractHttpServer>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "http.h"

class QWebSocket;

namespace velmora::devserver {

class Server : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit Server(QObject* parent = nullptr);
    ~Server() override;

    void addService(std::unique_ptr<Service> service);
    // The handler owns the socket from then on (parent it or delete it on disconnect).
    void setWebSocketHandler(const QString& path,
                             std::function<void(QWebSocket*, const HttpRequest& upgradeRequest)> handler);

    // Converts Qt's request into ours (exposed for tests).
    static HttpRequest toHttpRequest(const QHttpServerRequest& request);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void onNewWebSocket();

    std::vector<std::unique_ptr<Service>> services_;
    QHash<QString, std::function<void(QWebSocket*, const HttpRequest&)>> webSocketHandlers_;
};

}  // namespace velmora::devserver
