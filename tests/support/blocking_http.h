#pragma once
// A blocking HTTP/1.1 client on one keep-alive connection, for load and reliability tests that
// run many clients on threads of their own, without an event loop. Loopback addresses only.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

namespace velmora::test {

class BlockingHttp {
public:
    struct Reply {
        int status = 0;  // 0: no answer (refused, closed, timed out)
        QByteArray body;
        QHash<QByteArray, QByteArray> headers;  // lower-case names
    };
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // `baseUrl` as "http://127.0.0.1:<port>".
    explicit BlockingHttp(const QString& baseUrl);
    ~BlockingHttp();
    BlockingHttp(const BlockingHttp&) = delete;
    BlockingHttp& operator=(const BlockingHttp&) = delete;

    // Sends one request; a body gets its Content-Length (and a JSON type unless one is named).
    Reply send(const QByteArray& method, const QByteArray& pathAndQuery, const Headers& headers = {},
               const QByteArray& body = {}, int timeoutMs = 30000);
    // Sends bytes as written and reads one answer: for malformed or oversized requests.
    Reply sendRaw(const QByteArray& request, int timeoutMs = 30000);
    void close();

private:
    bool connectSocket();
    bool writeAll(const QByteArray& bytes, qint64 deadline);
    Reply readReply(qint64 deadline, bool headRequest);
    // Reads more into the buffer; false at the end of the stream, on an error or the deadline.
    bool fill(qint64 deadline);

    QByteArray host_;
    quint16 port_ = 0;
    int fd_ = -1;
    bool reused_ = false;
    QByteArray buffer_;
};

}  // namespace velmora::test
