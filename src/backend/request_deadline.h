#pragma once
// The REST deadline: table and procedure requests that would wait longer than 15 seconds are
// cut to 15 seconds, and whether the backend answers in time is reported to the network
// monitor, only when that changes.
#include <QMutex>
#include <QPointer>

#include <chrono>
#include <memory>

#include "backend/http_transport.h"

class QObject;

namespace velmora {

// What the network monitor implements to hear about stalls.
class NetworkStallReporter {
public:
    virtual ~NetworkStallReporter() = default;
    virtual void markStalled() = 0;
    virtual void markResponsive() = 0;
};

class RequestDeadline final : public HttpTransport {
public:
    static constexpr std::chrono::seconds deadline{15};

    explicit RequestDeadline(std::shared_ptr<HttpTransport> inner);

    // Reports go to `reporter` on `context`'s thread, queued, and are dropped once `context`
    // is gone. Without a reporter the state is still tracked.
    void setReporter(NetworkStallReporter* reporter, QObject* context);

    // Whether a request gets the deadline: a REST path ("/rest/v1…") and a timeout over 15 s.
    static bool takes(const HttpRequest& request);

    QCoro::Task<HttpResponse> send(HttpRequest request, CancellationToken cancel) override;
    // Streams are never REST requests; they pass through unchanged.
    std::unique_ptr<HttpStream> openStream(HttpRequest request, CancellationToken cancel) override;

    // A timed-out request reports a stall, an answered one the recovery; only changes go out.
    void report(bool stalled);
    bool lastReportedStall() const;

    HttpTransport& inner() const { return *inner_; }

private:
    std::shared_ptr<HttpTransport> inner_;
    mutable QMutex mutex_;
    bool lastStalled_ = false;
    NetworkStallReporter* reporter_ = nullptr;
    QPointer<QObject> context_;
};

}  // namespace velmora
