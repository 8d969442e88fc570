#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include "backend/request_deadline.h"
#include "backend_test_support.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;

HttpRequest requestTo(const char* path, std::chrono::milliseconds timeout) {
    HttpRequest request;
    request.url = QUrl(QStringLiteral("https://project.example.co") + QString::fromUtf8(path));
    request.timeout = timeout;
    return request;
}

TEST(RequestDeadline, OnlyLongRestRequestsAreCut) {
    struct Case {
        const char* path;
        std::chrono::milliseconds timeout;
        std::chrono::milliseconds sent;
    };
    const std::vector<Case> cases = {
        {"/rest/v1/tasks", 60s, 15s},
        {"/rest/v1/rpc/workspace_tasks", 15001ms, 15s},
        {"/rest/v1/tasks", 15s, 15s},
        {"/rest/v1/tasks", 10s, 10s},
        {"/auth/v1/token", 60s, 60s},
        {"/storage/v1/object/attachments/a.png", 60s, 60s},
        {"/functions/v1/send-email", 150s, 150s},
        {"/realtime/v1/websocket", 60s, 60s},
    };
    auto inner = std::make_shared<RecordingTransport>();
    RequestDeadline deadline(inner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        test::run(deadline.send(requestTo(c.path, c.timeout), {}));
        EXPECT_EQ(inner->last().timeout, c.sent);
    }
}

class Reports : public QObject, public NetworkStallReporter {
public:
    QStringList seen;
    void markStalled() override { seen.append(QStringLiteral("stalled")); }
    void markResponsive() override { seen.append(QStringLiteral("responsive")); }
};

struct Step {
    const char* path;
    std::chrono::milliseconds timeout;
    std::optional<TransportError> failure;  // none: answered with the status
    int status = 200;
};

QStringList runSteps(const std::vector<Step>& steps) {
    auto inner = std::make_shared<RecordingTransport>();
    RequestDeadline deadline(inner);
    Reports reports;
    deadline.setReporter(&reports, &reports);
    for (const Step& step : steps) {
        if (step.failure) inner->enqueueFailure(*step.failure);
        else inner->enqueue(step.status, "[]");
        try {
            test::run(deadline.send(requestTo(step.path, step.timeout), {}));
        } catch (const TransportError&) {
        }
    }
    QCoreApplication::processEvents();
    return reports.seen;
}

TEST(RequestDeadline, ReportsOnlyChangesOfTheStallState) {
    const auto timeout = TransportError::timedOut();
    const auto offline = TransportError(TransportError::Kind::other, QStringLiteral("offline"));
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QStringList reports;
    };
    const std::vector<Case> cases = {
        {"three timeouts then an answer", {{"/rest/v1/a", 60s, timeout}, {"/rest/v1/a", 60s, timeout},
                                           {"/rest/v1/a", 60s, timeout}, {"/rest/v1/a", 60s, {}}},
         {"stalled", "responsive"}},
        {"an answer first reports nothing", {{"/rest/v1/a", 60s, {}}}, {}},
        {"a timeout first reports a stall", {{"/rest/v1/a", 60s, timeout}}, {"stalled"}},
        {"404 and 500 are answers", {{"/rest/v1/a", 60s, timeout}, {"/rest/v1/a", 60s, {}, 404}, {"/rest/v1/a", 60s, {}, 500}},
         {"stalled", "responsive"}},
        {"other failures report nothing", {{"/rest/v1/a", 60s, offline}, {"/rest/v1/a", 60s, TransportError::cancelled()}}, {}},
        {"requests the deadline does not take report nothing",
         {{"/rest/v1/a", 10s, timeout}, {"/functions/v1/f", 150s, timeout}, {"/storage/v1/object/b/c", 60s, timeout}}, {}},
        {"stall, recovery, stall again", {{"/rest/v1/a", 60s, timeout}, {"/rest/v1/a", 60s, {}}, {"/rest/v1/a", 60s, timeout}},
         {"stalled", "responsive", "stalled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runSteps(c.steps), c.reports);
    }
}

TEST(RequestDeadline, ReporterGoneDropsReports) {
    auto inner = std::make_shared<RecordingTransport>();
    RequestDeadline deadline(inner);
    auto reports = std::make_unique<Reports>();
    deadline.setReporter(reports.get(), reports.get());
    inner->enqueueFailure(TransportError::timedOut());
    EXPECT_THROW(test::run(deadline.send(requestTo("/rest/v1/a", 60s), {})), TransportError);
    reports.reset();
    QCoreApplication::processEvents();  // the queued report must not reach the deleted reporter
    EXPECT_TRUE(deadline.lastReportedStall());
}

}  // namespace
}  // namespace velmora
