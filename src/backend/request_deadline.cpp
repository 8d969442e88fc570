#include "backend/request_deadline.h"

#include <QMetaObject>
#include <QObject>

namespace velmora {

RequestDeadline::RequestDeadline(std::shared_ptr<HttpTransport> inner) : inner_(std::move(inner)) {}

void RequestDeadline::setReporter(NetworkStallReporter* reporter, QObject* context) {
    QMutexLocker lock(&mutex_);
    reporter_ = reporter;
    context_ = context;
}

bool RequestDeadline::takes(const HttpRequest& request) {
    if (request.timeout <= deadline) return false;
    if (!request.url.isValid() || request.url.isEmpty()) return false;
    return request.url.path().startsWith(QLatin1StringView("/rest/v1"));
}

QCoro::Task<HttpResponse> RequestDeadline::send(HttpRequest request, CancellationToken cancel) {
    if (!takes(request)) co_return co_await inner_->send(std::move(request), std::move(cancel));
    request.timeout = deadline;
    HttpResponse response;
    try {
        response = co_await inner_->send(std::move(request), std::move(cancel));
    } catch (const TransportError& error) {
        if (error.kind() == TransportError::Kind::timedOut) report(true);
        throw;
    }
    // Any status is an answer: a 404 or 500 still means the backend is reachable.
    report(false);
    co_return response;
}

std::unique_ptr<HttpStream> RequestDeadline::openStream(HttpRequest request, CancellationToken cancel) {
    return inner_->openStream(std::move(request), std::move(cancel));
}

void RequestDeadline::report(bool stalled) {
    QMutexLocker lock(&mutex_);
    if (stalled == lastStalled_) return;
    lastStalled_ = stalled;
    if (!reporter_ || !context_) return;
    NetworkStallReporter* reporter = reporter_;
    // Posted under the lock so reports arrive in the order the changes happened.
    QMetaObject::invokeMethod(
        context_.data(),
        [reporter, stalled] {
            if (stalled) reporter->markStalled();
            else reporter->markResponsive();
        },
        Qt::QueuedConnection);
}

bool RequestDeadline::lastReportedStall() const {
    QMutexLocker lock(&mutex_);
    return lastStalled_;
}

}  // namespace velmora
