#include "backend/http_transport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>


namespace velmora {

QByteArray findHeader(const QList<HttpHeader>& headers, QByteArrayView name) {
    for (const HttpHeader& header : headers) {
        if (header.name.compare(name, Qt::CaseInsensitive) == 0) return header.value;
    }
    return {};
}

bool containsHeader(const QList<HttpHeader>& headers, QByteArrayView name) {
    for (const HttpHeader& header : headers) {
        if (header.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value) {
    for (HttpHeader& header : headers) {
        if (header.name.compare(name, Qt::CaseInsensitive) == 0) {
            header.value = value;
            return;
        }
    }
    headers.append({name, value});
}

void HttpRequest::removeHeader(QByteArrayView name) {
    headers.removeIf([&](const HttpHeader& h) { return h.name.compare(name, Qt::CaseInsensitive) == 0; });
}

TransportError::TransportError(Kind kind, QString message)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(std::move(message)) {}

namespace {

QNetworkRequest toNetworkRequest(const HttpRequest& request) {
    QNetworkRequest out(request.url);
    for (const HttpHeader& header : request.headers) out.setRawHeader(header.name, header.value);
    // Redirects stay visible to the caller; the backend never sends them for API calls.
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    out.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    out.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return out;
}

QNetworkReply* start(QNetworkAccessManager& manager, const HttpRequest& request) {
    const QNetworkRequest nr = toNetworkRequest(request);
    if (request.method == "GET" && request.body.isEmpty()) return manager.get(nr);
    if (request.method == "HEAD") return manager.head(nr);
    return manager.sendCustomRequest(nr, request.method, request.body);
}

int statusOf(QNetworkReply* reply) {
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

QList<HttpHeader> headersOf(QNetworkReply* reply) {
    QList<HttpHeader> out;
    for (const auto& [name, value] : reply->rawHeaderPairs()) out.append({name, value});
    return out;
}

// A reply that failed without an HTTP answer, as the client's error.
TransportError transportFailure(QNetworkReply* reply) {
    switch (reply->error()) {
        case QNetworkReply::TimeoutError:
            return TransportError::timedOut();
        case QNetworkReply::OperationCanceledError:
            return TransportError::cancelled();
        default:
            return {TransportError::Kind::other, reply->errorString()};
    }
}

// Waits until the reply has news (data, or metadata, or its end) or `timeout` of silence has
// passed; false for the silence. The wait ends through a zero timer so the reader resumes from
// the event loop, never from inside one of the reply's own signals.
QCoro::Task<bool> waitForActivity(QNetworkReply* reply, std::chrono::milliseconds timeout, bool wantMetaData) {
    const auto ready = [reply, wantMetaData] {
        if (reply->isFinished()) return true;
        if (wantMetaData) return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        return reply->bytesAvailable() > 0;
    };
    if (ready()) co_return true;
    // One timer: it runs out after `timeout` unless news restarts it at zero.
    QTimer pulse;
    pulse.setSingleShot(true);
    bool woke = false;
    const auto wake = [&pulse, &woke] {
        woke = true;
        pulse.start(0);
    };
    QObject::connect(reply, &QNetworkReply::finished, &pulse, wake);
    if (wantMetaData) QObject::connect(reply, &QNetworkReply::metaDataChanged, &pulse, wake);
    else QObject::connect(reply, &QNetworkReply::readyRead, &pulse, wake);
    pulse.start(timeout);
    co_await qCoro(&pulse).waitForTimeout();
    const bool timedOut = !woke;
    co_return !timedOut || ready();
}

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const {
        if (!reply) return;
        if (reply->isRunning()) reply->abort();
        reply->deleteLater();
    }
};
using ReplyHandle = std::unique_ptr<QNetworkReply, ReplyDeleter>;

class NetworkStream final : public HttpStream {
public:
    NetworkStream(QNetworkAccessManager& manager, HttpRequest request, CancellationToken cancel)
        : timeout_(request.timeout), cancel_(std::move(cancel)) {
        if (cancel_.isCancelled()) return;
        reply_.reset(start(manager, request));
        cancelled_ = std::make_shared<bool>(false);
        registration_ = cancel_.onCancel([reply = QPointer<QNetworkReply>(reply_.get()), flag = cancelled_] {
            *flag = true;
            if (reply && reply->isRunning()) reply->abort();
        });
    }

    QCoro::Task<HttpResponse> head() override {
        cancel_.throwIfCancelled();
        while (!statusKnown()) {
            const bool active = co_await waitForActivity(reply_.get(), timeout_, true);
            if (!active) fail(TransportError::timedOut());
            checkEnd();
            if (reply_->isFinished()) break;
        }
        checkEnd();
        co_return HttpResponse{statusOf(reply_.get()), headersOf(reply_.get()), {}};
    }

    QCoro::Task<std::optional<QByteArray>> next() override {
        cancel_.throwIfCancelled();
        for (;;) {
            if (reply_->bytesAvailable() > 0) co_return reply_->readAll();
            checkEnd();
            if (reply_->isFinished()) co_return std::nullopt;
            const bool active = co_await waitForActivity(reply_.get(), timeout_, false);
            if (!active) fail(TransportError::timedOut());
        }
    }

private:
    bool statusKnown() const { return reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(); }
    [[noreturn]] void fail(TransportError error) {
        if (reply_->isRunning()) reply_->abort();
        throw error;
    }
    // Ends with the right error once the reply failed below HTTP or was cancelled.
    void checkEnd() {
        if (*cancelled_) throw CancelledError();
        if (reply_->isFinished() && !statusKnown() && reply_->error() != QNetworkReply::NoError) {
            throw transportFailure(reply_.get());
        }
    }

    std::chrono::milliseconds timeout_;
    CancellationToken cancel_;
    ReplyHandle reply_;
    std::shared_ptr<bool> cancelled_;
    CancellationRegistration registration_;
};

}  // namespace

NetworkTransport::NetworkTransport(QNetworkAccessManager* manager) : manager_(manager) {
    if (!manager_) {
        owned_ = std::make_unique<QNetworkAccessManager>();
        manager_ = owned_.get();
    }
}

NetworkTransport::~NetworkTransport() = default;

QCoro::Task<HttpResponse> NetworkTransport::send(HttpRequest request, CancellationToken cancel) {
    cancel.throwIfCancelled();
    ReplyHandle reply(start(*manager_, request));
    QNetworkReply* raw = reply.get();

    // The timeout counts silence, as the platform's URL loading does: any progress restarts it.
    auto timedOut = std::make_shared<bool>(false);
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(request.timeout);
    QObject::connect(&idle, &QTimer::timeout, raw, [raw, timedOut] {
        *timedOut = true;
        raw->abort();
    });
    QObject::connect(raw, &QNetworkReply::downloadProgress, &idle, [&idle] { idle.start(); });
    QObject::connect(raw, &QNetworkReply::uploadProgress, &idle, [&idle] { idle.start(); });
    idle.start();

    auto cancelled = std::make_shared<bool>(false);
    CancellationRegistration registration =
        cancel.onCancel([guarded = QPointer<QNetworkReply>(raw), cancelled] {
            *cancelled = true;
            if (guarded && guarded->isRunning()) guarded->abort();
        });

    if (!raw->isFinished()) co_await qCoro(raw).waitForFinished(std::chrono::milliseconds(-1));
    idle.stop();
    registration.reset();

    if (*cancelled) throw CancelledError();
    if (*timedOut) throw TransportError::timedOut();
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) throw transportFailure(raw);
    co_return HttpResponse{status.toInt(), headersOf(raw), raw->readAll()};
}

std::unique_ptr<HttpStream> NetworkTransport::openStream(HttpRequest request, CancellationToken cancel) {
    return std::make_unique<NetworkStream>(*manager_, std::move(request), std::move(cancel));
}

}  // namespace velmora
