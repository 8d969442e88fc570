#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "backend/http_transport.h"
#include "backend_test_support.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

// A server that accepts connections and never answers.
class SilentServer {
public:
    SilentServer() {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) sockets_.append(socket);
        });
    }
    QUrl url(const char* path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QString::fromUtf8(path)));
    }

private:
    QTcpServer server_;
    QList<QTcpSocket*> sockets_;
};

TEST(NetworkTransport, TimedOutAndCancelledStayApart) {
    SilentServer server;
    NetworkTransport transport;

    HttpRequest request;
    request.url = server.url("/rest/v1/tasks");
    request.timeout = 50ms;
    try {
        test::run(transport.send(request, {}));
        ADD_FAILURE() << "answered";
    } catch (const TransportError& e) {
        EXPECT_EQ(e.kind(), TransportError::Kind::timedOut);
    }

    request.timeout = 60s;
    CancellationToken token;
    QTimer::singleShot(0, [token] { token.cancel(); });
    EXPECT_THROW(test::run(transport.send(request, token)), CancelledError);

    request.timeout = 50ms;
    auto stream = transport.openStream(request, {});
    EXPECT_THROW(test::run(stream->head()), TransportError);

    HttpRequest refused;
    refused.url = QUrl(QStringLiteral("http://127.0.0.1:1/"));
    try {
        test::run(transport.send(refused, {}));
        ADD_FAILURE() << "answered";
    } catch (const TransportError& e) {
        EXPECT_EQ(e.kind(), TransportError::Kind::other);
    }
}

}  // namespace
}  // namespace velmora
