#include "platform/loopback_redirect.h"

#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

namespace velmora {

namespace {
constexpr qsizetype kMaxRequestBytes = 16 * 1024;

QByteArray response(int status, const QByteArray& reason, const QByteArray& body) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

const QByteArray kDonePage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Velmora</title></head>"
    "<body style=\"font-family:Inter,sans-serif;text-align:center;padding-top:15vh\">"
    "<h2>You are signed in to Velmora.</h2><p>You can close this window and return to the app.</p></body></html>";
}  // namespace

LoopbackRedirect::LoopbackRedirect(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)), server_(new QTcpServer(this)) {
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) serve(socket);
    });
}

bool LoopbackRedirect::listen() {
    if (server_->isListening()) return true;
    return server_->listen(QHostAddress::LocalHost, 0);
}

bool LoopbackRedirect::isListening() const { return server_->isListening(); }

QUrl LoopbackRedirect::redirectUrl() const {
    if (!server_->isListening()) return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(server_->serverPort());
    url.setPath(path_);
    return url;
}

bool LoopbackRedirect::isAppSchemeRegistered() {
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, QStringLiteral("velmora.desktop"));
    if (entry.isEmpty()) return false;
    QFile file(entry);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("x-scheme-handler/velmora");
}

void LoopbackRedirect::serve(QTcpSocket* socket) {
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        // Only the request line matters; wait for it, refuse anything oversized.
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxRequestBytes) socket->abort();
            return;
        }
        const QList<QByteArray> parts = socket->readLine(kMaxRequestBytes).trimmed().split(' ');
        disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
        QUrl url = redirectUrl();
        const QUrl target = parts.size() == 3 ? QUrl::fromEncoded(parts[1]) : QUrl();
        if (parts.size() != 3 || parts[0] != "GET" || target.path() != path_) {
            socket->write(response(404, "Not Found", "<!doctype html><title>Not found</title>"));
            socket->disconnectFromHost();
            return;
        }
        url.setQuery(target.query(QUrl::FullyEncoded), QUrl::StrictMode);
        socket->write(response(200, "OK", kDonePage));
        socket->disconnectFromHost();
        emit redirected(url);
    });
}

}  // namespace velmora
