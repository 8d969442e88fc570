// Every input bound of the local backend, hit once: each answers in its service's own error form
// and leaves the server serving. And requests of two users at once never see each other's rows.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QWebSocket>
#include <gtest/gtest.h>

#include <thread>

#include "support/async_runner.h"
#include "support/blocking_http.h"
#include "support/local_backend.h"

namespace velmora::test {
namespace {

using namespace Qt::StringLiterals;

struct Bound {
    const char* name;
    QByteArray request;   // as sent
    int status;
    const char* field;    // the key that carries the error in the service's form
    const char* value;    // and what it says
};

QByteArray request(const QByteArray& method, const QByteArray& target, const QByteArray& extra = {},
                   const QByteArray& body = {}) {
    const auto backend = localBackend();
    return method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + backend->anonKey.toUtf8() +
           "\r\nContent-Type: application/json\r\n" + extra +
           (body.isEmpty() ? QByteArray() : "Content-Length: " + QByteArray::number(body.size()) + "\r\n") + "\r\n" +
           body;
}

bool serving() {
    BlockingHttp http(localBackend()->url);
    return http.send("GET", "/health").status == 200;
}

TEST(InputBounds, EachBoundAnswersInItsServicesFormAndTheServerCarriesOn) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    const QByteArray zeros(11 * 1024 * 1024, '\0');
    QByteArray manyFields;
    for (int i = 0; i < 101; ++i) manyFields += "X-F" + QByteArray::number(i) + ": v\r\n";
    QByteArray nested = "id";
    for (int i = 0; i < 17; ++i) nested = "projects(" + nested + ")";
    QByteArray values;
    for (int i = 0; i < 1001; ++i) values += (i ? "," : "") + QByteArray::number(i);
    const std::vector<Bound> bounds{
        {"REST body", request("POST", "/rest/v1/tasks", {}, zeros), 413, "code", "413"},
        {"procedure body", request("POST", "/rest/v1/rpc/get_onboarding_progress", {}, zeros), 413, "code", "413"},
        {"announced body, never sent",
         request("POST", "/rest/v1/tasks", "Content-Length: 52428800\r\n"), 413, "code", "413"},
        {"chunked body", request("POST", "/rest/v1/tasks", "Transfer-Encoding: chunked\r\n") +
                             QByteArray::number(zeros.size(), 16) + "\r\n" + zeros + "\r\n0\r\n\r\n",
         413, "code", "413"},
        {"auth body", request("POST", "/auth/v1/signup", {}, zeros), 413, "error_code", "payload_too_large"},
        {"function body", request("POST", "/functions/v1/send-email", {}, zeros), 413, "error", nullptr},
        {"storage body", request("POST", "/storage/v1/object/list/attachments", {}, zeros), 413, "error", nullptr},
        {"header fields", request("GET", "/rest/v1/tasks", manyFields), 431, "code", "431"},
        {"head size", request("GET", "/rest/v1/tasks", "X-Big: " + QByteArray(40000, 'x') + "\r\n"), 431, "code",
         "431"},
        {"query length", request("GET", "/rest/v1/tasks?select=" + QByteArray(17000, 'a')), 414, "code", "414"},
        {"request line", request("GET", "/rest/v1/tasks?select=" + QByteArray(40000, 'a')), 414, "code", "414"},
        {"select nesting", request("GET", "/rest/v1/tasks?select=" + nested), 400, "code", "PGRST100"},
        {"in list", request("GET", "/rest/v1/tasks?id=in.(" + values + ")"), 400, "code", "PGRST100"},
    };
    for (const Bound& bound : bounds) {
        SCOPED_TRACE(bound.name);
        BlockingHttp http(localBackend()->url);
        const BlockingHttp::Reply reply = http.sendRaw(bound.request, 30000);
        EXPECT_EQ(reply.status, bound.status) << reply.body.left(300).constData();
        const QJsonObject error = QJsonDocument::fromJson(reply.body).object();
        ASSERT_TRUE(error.contains(QString::fromLatin1(bound.field))) << reply.body.left(300).constData();
        if (bound.value) {
            EXPECT_EQ(error.value(QString::fromLatin1(bound.field)).toVariant().toString(), QString::fromLatin1(bound.value));
        }
        EXPECT_TRUE(serving());
    }
}

TEST(InputBounds, AnOversizedWebSocketFrameClosesThatSocketOnly) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    QUrl address(localBackend()->url + u"/realtime/v1/websocket"_s);
    address.setScheme(u"ws"_s);
    address.setQuery(u"apikey="_s + localBackend()->anonKey + u"&vsn=2.0.0"_s);
    QWebSocket big, fragmented, small;
    for (QWebSocket* socket : {&big, &fragmented, &small}) socket->open(address);
    ASSERT_TRUE(runUntil([&] { return big.state() == QAbstractSocket::ConnectedState &&
                                      fragmented.state() == QAbstractSocket::ConnectedState &&
                                      small.state() == QAbstractSocket::ConnectedState; },
                         std::chrono::seconds(10)));
    big.setOutgoingFrameSize(4 * 1024 * 1024);  // one frame
    fragmented.setOutgoingFrameSize(64 * 1024);  // a message of many frames
    for (QWebSocket* socket : {&big, &fragmented}) {
        socket->sendTextMessage(QString(2 * 1024 * 1024, u'x'));
        ASSERT_TRUE(runUntil([&] { return socket->state() == QAbstractSocket::UnconnectedState; },
                             std::chrono::seconds(10)));
        EXPECT_EQ(socket->closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    }
    QString answer;
    QObject::connect(&small, &QWebSocket::textMessageReceived, [&](const QString& text) { answer = text; });
    small.sendTextMessage(uR"([null,"1","phoenix","heartbeat",{}])"_s);
    ASSERT_TRUE(runUntil([&] { return !answer.isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(answer.contains(u"\"ok\""_s)) << answer.toStdString();
}

TEST(Concurrency, TwoUsersHammeringAtOnceReadOnlyTheirOwnRows) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    struct Side {
        BackendUser user;
        QStringList tasks;
    };
    std::vector<Side> sides(2);
    for (Side& side : sides) {
        side.user = createBackendUser();
        const QString workspace = createBackendWorkspace(side.user);
        const BackendReply project = backendCall(
            "POST", u"/rest/v1/projects"_s, side.user.accessToken,
            QJsonDocument(QJsonObject{{u"workspace_id"_s, workspace}, {u"name"_s, u"Mine"_s}}).toJson(),
            {{"Prefer", "return=representation"}});
        const QString projectId = project.json().toArray().at(0).toObject().value(u"id"_s).toString();
        for (int i = 0; i < 3; ++i) {
            const BackendReply task = backendCall(
                "POST", u"/rest/v1/tasks?select=id"_s, side.user.accessToken,
                QJsonDocument(QJsonObject{{u"project_id"_s, projectId}, {u"title"_s, u"T%1"_s.arg(i)}}).toJson(),
                {{"Prefer", "return=representation"}});
            side.tasks.append(task.json().toArray().at(0).toObject().value(u"id"_s).toString());
        }
        side.tasks.sort();
    }
    // Many clients at once, each alternating between the two users, so that every connection of
    // the pool serves both in turn.
    std::atomic<int> wrong = 0, failed = 0;
    std::vector<std::thread> clients;
    const QString url = localBackend()->url;
    const QByteArray key = localBackend()->anonKey.toUtf8();
    for (int c = 0; c < 12; ++c) {
        clients.emplace_back([&, c] {
            BlockingHttp http(url);
            for (int i = 0; i < 40; ++i) {
                const Side& side = sides[(c + i) % 2];
                const auto reply = http.send("GET", "/rest/v1/tasks?select=id&order=id", 
                                             {{"apikey", key}, {"Authorization", "Bearer " + side.user.accessToken.toUtf8()}});
                if (reply.status != 200) {
                    ++failed;
                    continue;
                }
                QStringList seen;
                for (const QJsonValue& row : QJsonDocument::fromJson(reply.body).array())
                    seen.append(row.toObject().value(u"id"_s).toString());
                seen.sort();
                if (seen != side.tasks) ++wrong;
            }
        });
    }
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace velmora::test
