#pragma once
// Request-shape tests of the repositories: a bundle on a client over the recording transport,
// published as current() so background follow-ups land there too, a test clock, and readable
// forms of what was sent.
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "backend/app_error.h"
#include "repositories/repository_checks.h"
#include "backend/backend_test_support.h"
#include "foundation/clock.h"
#include "foundation/uuid_text.h"
#include "foundation/notification_center.h"
#include "repositories/repositories.h"
#include "stores/local_writes.h"
#include "stores/queued_statuses.h"
#include "support/async_runner.h"
#include "support/test_support.h"

namespace velmora::test {

// "GET tasks?select=*&id=eq.X": the path below /rest/v1 (or /storage/v1, /functions/v1) and
// the decoded query, in the order sent.
inline QString requestLine(const HttpRequest& request) {
    struct Area {
        const char* prefix;
        const char* label;  // empty for REST
    };
    QString path = request.url.path();
    for (const Area& area : {Area{"/rest/v1/", ""}, Area{"/functions/v1/", "functions:"}, Area{"/storage/v1/", "storage:"}}) {
        const QString prefix = QString::fromLatin1(area.prefix);
        if (!path.startsWith(prefix)) continue;
        path = QString::fromLatin1(area.label) + path.mid(prefix.size());
        break;
    }
    const QString query = QUrlQuery(request.url).toString(QUrl::FullyDecoded);
    return QString::fromLatin1(request.method) + u' ' + path + (query.isEmpty() ? QString() : u'?' + query);
}

inline QStringList requestLines(const QList<HttpRequest>& requests) {
    QStringList out;
    for (const HttpRequest& r : requests) out.append(requestLine(r));
    return out;
}

inline QJsonValue bodyOf(const HttpRequest& request) {
    const QJsonDocument doc = QJsonDocument::fromJson(request.body);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

inline QString param(const HttpRequest& request, const QString& name) {
    return QUrlQuery(request.url).queryItemValue(name, QUrl::FullyDecoded);
}

// A canned task row.
inline QByteArray taskRow(const QUuid& id, const char* status = "todo") {
    return QJsonDocument(QJsonObject{{QStringLiteral("id"), uuidUpper(id)},
                                     {QStringLiteral("project_id"), QStringLiteral("0F000000-0000-4000-8000-000000000001")},
                                     {QStringLiteral("title"), QStringLiteral("Write the brief")},
                                     {QStringLiteral("status"), QString::fromLatin1(status)}})
        .toJson(QJsonDocument::Compact);
}
inline QByteArray idRows(const QList<QUuid>& ids) {
    QJsonArray rows;
    for (const QUuid& id : ids) rows.append(QJsonObject{{QStringLiteral("id"), uuidUpper(id)}});
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

struct RepositoryHarness : ::testing::Test {
    RecordingClient rc;
    TestClock clock{QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0, 250), Qt::UTC)};
    ScopedClock scopedClock{clock};
    Repositories bundle = Repositories::on(rc.client);

    void SetUp() override {
        Repositories::setCurrent(bundle);
        QueuedStatuses::shared().replaceStatuses({});
    }
    void TearDown() override {
        Repositories::resetCurrent();
        QueuedStatuses::shared().replaceStatuses({});
    }

    const QList<HttpRequest>& requests() const { return rc.transport->requests(); }
    QStringList lines() const { return requestLines(requests()); }
    void reply(const QByteArray& body, int status = 200) { rc.transport->enqueue(status, body); }
    void refuse(const char* code = "42501", int status = 403) {
        rc.transport->enqueue(status, QByteArray(R"({"code":")") + code + R"(","message":"refused"})");
    }
    static qint64 changes() { return LocalWrites::shared().changeCount(); }
};

}  // namespace velmora::test
