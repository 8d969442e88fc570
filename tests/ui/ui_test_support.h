#pragma once
// Helpers for the kit's tests: a small HTTP server that counts requests per path and can hold
// its answers back, images as encoded bytes, and a TestClock installed for the animation
// driver with reduce motion off.
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

#include "foundation/clock.h"
#include "ui/animation.h"

namespace velmora::test {

inline QByteArray encodedImage(const QSize& size, const QColor& color, const char* format = "PNG") {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class CountingServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
    };

    CountingServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    void answer(const QString& path, Answer answer) { answers_.insert(path, std::move(answer)); }
    int count(const QString& path) const { return counts_.value(path); }
    int total() const {
        int sum = 0;
        for (int c : counts_) sum += c;
        return sum;
    }
    // While held, requests are counted but not answered; release() answers them all.
    void hold() { holding_ = true; }
    void release() {
        holding_ = false;
        const auto waiting = std::exchange(waiting_, {});
        for (const auto& [socket, path] : waiting)
            if (socket) respond(socket, path);
    }
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }

private:
    void read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n")) return;
        const QList<QByteArray> first = buffer.left(buffer.indexOf("\r\n")).split(' ');
        const QString path = first.size() > 1 ? QString::fromUtf8(first[1]) : QString();
        buffers_.remove(socket);
        counts_[path] += 1;
        if (holding_) {
            waiting_.append({socket, path});
            return;
        }
        respond(socket, path);
    }

    void respond(QTcpSocket* socket, const QString& path) {
        const Answer answer = answers_.value(path, Answer{404, "not found", "text/plain"});
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Type: " + answer.contentType +
                           "\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" +
                           answer.body;
        socket->write(reply);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QString, Answer> answers_;
    QHash<QString, int> counts_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    bool holding_ = false;
    QList<std::pair<QPointer<QTcpSocket>, QString>> waiting_;
};

// A TestClock as the process clock and motion switched on, for the life of a test.
class MotionClock {
public:
    MotionClock() : scoped_(clock) { AnimationDriver::shared().setReduceMotionOverride(false); }
    ~MotionClock() { AnimationDriver::shared().setReduceMotionOverride(std::nullopt); }
    void advance(std::chrono::milliseconds by) { clock.advance(by); }

    TestClock clock;

private:
    ScopedClock scoped_;
};

}  // namespace velmora::test
