#pragma once
// The realtime client's one connection. The app uses a WebSocket; tests may put their own peer
// behind this interface to drive the protocol frame by frame.
#include <QObject>
#include <QString>
#include <QUrl>

class QWebSocket;

namespace velmora {

class RealtimeSocket : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts connecting; `opened` or `closed` follows.
    virtual void open(const QUrl& url) = 0;
    // Closes the connection if there is one; `closed` follows unless it was already closed.
    virtual void close() = 0;
    virtual void sendText(const QString& text) = 0;

signals:
    void opened();
    void closed();
    void textReceived(const QString& text);
};

class WebSocketRealtimeSocket final : public RealtimeSocket {
    Q_OBJECT
public:
    explicit WebSocketRealtimeSocket(QObject* parent = nullptr);
    ~WebSocketRealtimeSocket() override;
    void open(const QUrl& url) override;
    void close() override;
    void sendText(const QString& text) override;

private:
    void reportClosed();
    QWebSocket* socket_;
    bool live_ = false;
};

}  // namespace velmora
