#include "bridge/widget_write_back.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "backend/http_transport.h"
#include "bridge/widget_bridge.h"
#include "foundation/clock.h"
#include "foundation/internet_date.h"
#include "foundation/logging.h"
#include "foundation/uuid_source.h"
#include "foundation/uuid_text.h"

namespace velmora::WidgetWriteBack {
using namespace Qt::StringLiterals;

VELMORA_LOGGING_CATEGORY(lcWriteBack, "widget-writeback")

namespace {

// None when the stored address does not make an absolute one.
std::optional<HttpRequest> patchRequest(const WidgetBridge::Credentials& credentials, bool done, const QUuid& taskId,
                                        const QDateTime& now) {
    QUrl url(credentials.supabaseURL + u"/rest/v1/tasks"_s, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    QUrlQuery query;
    query.addQueryItem(u"id"_s, u"eq."_s + uuidUpper(taskId));
    url.setQuery(query);
    if (url.isRelative() || url.host().isEmpty()) return std::nullopt;

    QJsonObject payload{{u"status"_s, done ? u"done"_s : u"todo"_s}};
    // Reopening leaves the row's completion time as the backend has it.
    if (done) payload.insert(u"completed_at"_s, formatInternetDate(now));

    HttpRequest request;
    request.method = "PATCH";
    request.url = url;
    request.timeout = std::chrono::seconds(10);
    request.setHeader("apikey", credentials.anonKey.toUtf8());
    request.setHeader("Authorization", "Bearer " + credentials.accessToken.toUtf8());
    request.setHeader("Content-Type", "application/json");
    request.setHeader("Prefer", "return=minimal");
    request.body = QJsonDocument(payload).toJson(QJsonDocument::Compact);
    return request;
}

QCoro::Task<bool> tryWrite(const WidgetBridge::Credentials& credentials, bool done, QUuid taskId,
                           HttpTransport& transport) {
    const std::optional<HttpRequest> request = patchRequest(credentials, done, taskId, Clock::system().now());
    if (!request) co_return false;
    try {
        const HttpResponse response = co_await transport.send(*request, CancellationToken());
        co_return response.isSuccess();
    } catch (...) {
        co_return false;
    }
}

}  // namespace

QCoro::Task<Outcome> setDone(bool done, QUuid taskId, WidgetBridge& bridge, HttpTransport& transport) {
    bool written = false;
    const std::optional<WidgetBridge::Credentials> credentials = co_await bridge.readCredentials();
    if (credentials && credentials->isUsable(Clock::system().now())) {
        written = co_await tryWrite(*credentials, done, taskId, transport);
        if (!written) qCInfo(lcWriteBack) << "write-back failed, queueing instead";
    }
    WidgetBridge::enqueue({
        .id = UuidSource::system().next(),
        .kind = done ? WidgetBridge::PendingAction::Kind::complete : WidgetBridge::PendingAction::Kind::reopen,
        .taskId = taskId,
        .at = Clock::system().now(),
        .wasWritten = written,
    });
    co_return written ? Outcome::written : Outcome::queued;
}

QCoro::Task<Outcome> setDone(bool done, QUuid taskId) {
    static NetworkTransport transport;  // its own access manager, apart from the session's client
    co_return co_await setDone(done, taskId, WidgetBridge::shared(), transport);
}

}  // namespace velmora::WidgetWriteBack
