#include "support/blocking_http.h"

#include <QUrl>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora::test {

namespace {
qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool waitFor(int fd, short events, qint64 deadline) {
    const qint64 left = deadline - nowMs();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, int(left)) > 0;
}
}  // namespace

BlockingHttp::BlockingHttp(const QString& baseUrl) {
    const QUrl url(baseUrl);
    host_ = url.host().toLatin1();
    port_ = quint16(url.port(80));
}

BlockingHttp::~BlockingHttp() { close(); }

void BlockingHttp::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    reused_ = false;
    buffer_.clear();
}

bool BlockingHttp::connectSocket() {
    if (fd_ >= 0) return true;
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    if (::inet_pton(AF_INET, host_ == "localhost" ? "127.0.0.1" : host_.constData(), &address.sin_addr) != 1 ||
        ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close();
        return false;
    }
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

bool BlockingHttp::writeAll(const QByteArray& bytes, qint64 deadline) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (!waitFor(fd_, POLLOUT, deadline)) return false;
        const ssize_t n = ::send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

bool BlockingHttp::fill(qint64 deadline) {
    if (!waitFor(fd_, POLLIN, deadline)) return false;
    char chunk[65536];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer_.append(chunk, n);
    return true;
}

BlockingHttp::Reply BlockingHttp::readReply(qint64 deadline, bool headRequest) {
    Reply reply;
    qsizetype end = -1;
    while (true) {
        end = buffer_.indexOf("\r\n\r\n");
        if (end >= 0) {
            // An interim answer (100 Continue) is followed by the real one.
            if (buffer_.startsWith("HTTP/1.1 1")) {
                buffer_.remove(0, end + 4);
                continue;
            }
            break;
        }
        if (!fill(deadline)) return {};
    }
    const QList<QByteArray> lines = buffer_.left(end).split('\n');
    buffer_.remove(0, end + 4);
    reply.status = lines.first().split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) reply.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const bool closes = reply.headers.value("connection").toLower() == "close";
    if (headRequest || reply.status == 204 || reply.status == 304) {
        if (closes) close();
        return reply;
    }
    if (reply.headers.contains("content-length")) {
        const qint64 length = reply.headers.value("content-length").toLongLong();
        while (buffer_.size() < length)
            if (!fill(deadline)) return {};
        reply.body = buffer_.left(length);
        buffer_.remove(0, length);
    } else if (reply.headers.value("transfer-encoding").toLower().contains("chunked")) {
        while (true) {
            qsizetype eol;
            while ((eol = buffer_.indexOf("\r\n")) < 0)
                if (!fill(deadline)) return {};
            const qint64 size = buffer_.left(eol).split(';').first().trimmed().toLongLong(nullptr, 16);
            while (buffer_.size() < eol + 2 + size + 2)
                if (!fill(deadline)) return {};
            reply.body += buffer_.mid(eol + 2, size);
            buffer_.remove(0, eol + 2 + size + 2);
            if (size == 0) break;
        }
    } else {
        while (fill(deadline)) {
        }
        reply.body = buffer_;
        close();
        return reply;
    }
    if (closes) close();
    return reply;
}

BlockingHttp::Reply BlockingHttp::sendRaw(const QByteArray& request, int timeoutMs) {
    const qint64 deadline = nowMs() + timeoutMs;
    close();
    if (!connectSocket()) return {};
    // A refusal may come before the whole request is written; the answer counts either way.
    writeAll(request, deadline);
    Reply reply = readReply(deadline, false);
    close();
    return reply;
}

BlockingHttp::Reply BlockingHttp::send(const QByteArray& method, const QByteArray& pathAndQuery, const Headers& headers,
                                       const QByteArray& body, int timeoutMs) {
    const qint64 deadline = nowMs() + timeoutMs;
    QByteArray request = method + ' ' + pathAndQuery + " HTTP/1.1\r\nHost: " + host_ + ':' +
                         QByteArray::number(port_) + "\r\n";
    bool hasType = false;
    for (const auto& [name, value] : headers) {
        request += name + ": " + value + "\r\n";
        hasType = hasType || name.toLower() == "content-type";
    }
    if (!body.isEmpty() && !hasType) request += "Content-Type: application/json\r\n";
    if (!body.isEmpty() || method == "POST" || method == "PATCH" || method == "PUT")
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "\r\n" + body;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!connectSocket()) return {};
        const bool wasReused = reused_;
        const qsizetype before = buffer_.size();
        if (writeAll(request, deadline)) {
            Reply reply = readReply(deadline, method == "HEAD");
            if (reply.status > 0) {
                reused_ = fd_ >= 0;
                return reply;
            }
        }
        // A kept-alive connection the server closed meanwhile: try once on a new one.
        const bool nothingCame = buffer_.size() == before;
        close();
        if (!wasReused || !nothingCame) return {};
    }
    return {};
}

}  // namespace velmora::test
