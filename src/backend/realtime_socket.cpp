#include "backend/realtime_socket.h"

#include <QWebSocket>

namespace velmora {

WebSocketRealtimeSocket::WebSocketRealtimeSocket(QObject* parent)
    : RealtimeSocket(parent), socket_(new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this)) {
    connect(socket_, &QWebSocket::connected, this, &RealtimeSocket::opened);
    connect(socket_, &QWebSocket::disconnected, this, &WebSocketRealtimeSocket::reportClosed);
    // A connection that never came up ends with an error and, depending on the stage, no
    // disconnect; either way the client hears of it exactly once.
    connect(socket_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this] {
        if (socket_->state() == QAbstractSocket::UnconnectedState) reportClosed();
    });
    connect(socket_, &QWebSocket::textMessageReceived, this, &RealtimeSocket::textReceived);
}

WebSocketRealtimeSocket::~WebSocketRealtimeSocket() {
    socket_->disconnect(this);
    socket_->abort();
}

void WebSocketRealtimeSocket::open(const QUrl& url) {
    live_ = true;
    socket_->open(url);
}

void WebSocketRealtimeSocket::reportClosed() {
    if (!live_) return;
    live_ = false;
    emit closed();
}

void WebSocketRealtimeSocket::close() {
    if (socket_->state() == QAbstractSocket::UnconnectedState) return;
    socket_->close();
}

void WebSocketRealtimeSocket::sendText(const QString& text) {
    socket_->sendTextMessage(text);
}

}  // namespace velmora
