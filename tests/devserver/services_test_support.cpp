#include "devserver/services_test_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <stdexcept>

#include "jwt.h"
#include "support/local_backend.h"

namespace velmora::test {

using namespace Qt::StringLiterals;

const BackendEnv& BackendEnv::get() {
    static const BackendEnv env = [] {
        const auto backend = localBackend();
        if (!backend) throw std::runtime_error("the local backend is not running");
        return BackendEnv{backend->url, backend->anonKey, backend->serviceKey, backend->jwtSecret,
                          QFileInfo(QStringLiteral(VELMORA_TEST_BACKEND_FILE)).absolutePath() + u"/data"_s};
    }();
    return env;
}

QJsonObject HttpReply::object() const { return QJsonDocument::fromJson(body).object(); }
QJsonArray HttpReply::array() const { return QJsonDocument::fromJson(body).array(); }

HttpReply httpCall(const QByteArray& method, const QString& path, const Headers& headers, const QByteArray& body) {
    const RequestHeaders asList(headers.begin(), headers.end());
    const auto reply = sendBlocking(method, BackendEnv::get().url + path, asList, body, 15000);
    if (!reply) {
        ADD_FAILURE() << "no answer to " << method.constData() << ' ' << qPrintable(path);
        return {};
    }
    return {reply->status, reply->body, reply->headers};
}

Headers apiHeaders(const QString& bearer) {
    Headers h{{"apikey", BackendEnv::get().anonKey.toUtf8()}};
    if (!bearer.isEmpty()) h.push_back({"Authorization", "Bearer " + bearer.toUtf8()});
    return h;
}

TestUser signUpUser() {
    TestUser user;
    user.email = u"user-%1@example.test"_s.arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    user.password = u"pw-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(12);
    const HttpReply reply =
        httpCall("POST", u"/auth/v1/signup"_s, apiHeaders(),
                 QJsonDocument(QJsonObject{{u"email"_s, user.email}, {u"password"_s, user.password}}).toJson());
    if (reply.status != 200) throw std::runtime_error("sign-up failed: " + reply.body.toStdString());
    const QJsonObject session = reply.object();
    user.id = session.value(u"user"_s).toObject().value(u"id"_s).toString();
    user.accessToken = session.value(u"access_token"_s).toString();
    user.refreshToken = session.value(u"refresh_token"_s).toString();
    return user;
}

QString createWorkspace(const TestUser& user) {
    const HttpReply reply = httpCall("POST", u"/rest/v1/rpc/create_workspace_with_slug"_s, apiHeaders(user.accessToken),
                                     R"({"workspace_name":"Test workspace"})");
    if (reply.status != 200) throw std::runtime_error("workspace failed: " + reply.body.toStdString());
    const QJsonValue value = QJsonDocument::fromJson("[" + reply.body + "]").array().at(0);
    return value.isObject() ? value.toObject().value(u"id"_s).toString() : value.toString();
}

QString createProject(const TestUser& user, const QString& workspaceId) {
    Headers h = apiHeaders(user.accessToken);
    h.push_back({"Prefer", "return=representation"});
    const HttpReply reply =
        httpCall("POST", u"/rest/v1/projects"_s, h,
                 QJsonDocument(QJsonObject{{u"workspace_id"_s, workspaceId}, {u"name"_s, u"Project"_s}}).toJson());
    if (reply.status != 201) throw std::runtime_error("project failed: " + reply.body.toStdString());
    return reply.array().at(0).toObject().value(u"id"_s).toString();
}

QString signToken(const QJsonObject& claims) {
    return velmora::devserver::Jwt(BackendEnv::get().jwtSecret).sign(claims);
}

RealtimeClient::RealtimeClient(const QString& vsn, const QString& apiKey)
    : socket_(std::make_unique<QWebSocket>()), arrays_(vsn == u"2.0.0"_s) {
    QUrl url(BackendEnv::get().url + u"/realtime/v1/websocket"_s);
    url.setScheme(url.scheme() == u"https"_s ? u"wss"_s : u"ws"_s);
    QUrlQuery query;
    query.addQueryItem(u"apikey"_s, apiKey);
    query.addQueryItem(u"vsn"_s, vsn);
    url.setQuery(query);
    QObject::connect(socket_.get(), &QWebSocket::textMessageReceived, [this](const QString& text) {
        const QJsonDocument d = QJsonDocument::fromJson(text.toUtf8());
        if (d.isArray()) {
            const QJsonArray a = d.array();
            messages_.append(QJsonObject{{u"join_ref"_s, a.at(0)}, {u"ref"_s, a.at(1)}, {u"topic"_s, a.at(2)},
                                         {u"event"_s, a.at(3)}, {u"payload"_s, a.at(4)}, {u"array"_s, true}});
        } else {
            messages_.append(d.object());
        }
    });
    socket_->open(url);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(socket_.get(), &QWebSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(socket_.get(), &QWebSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(10000);
    loop.exec();
}

RealtimeClient::~RealtimeClient() {
    socket_->disconnect();
    socket_->close();
}

bool RealtimeClient::isConnected() const { return socket_->state() == QAbstractSocket::ConnectedState; }

void RealtimeClient::push(const QString& topic, const QString& event, const QJsonObject& payload, const QString& ref,
                          const QString& joinRef) {
    const QJsonValue jr = joinRef.isEmpty() ? QJsonValue() : QJsonValue(joinRef);
    QByteArray text;
    if (arrays_)
        text = QJsonDocument(QJsonArray{jr, ref, topic, event, payload}).toJson(QJsonDocument::Compact);
    else
        text = QJsonDocument(QJsonObject{{u"topic"_s, topic}, {u"event"_s, event}, {u"payload"_s, payload},
                                         {u"ref"_s, ref}, {u"join_ref"_s, jr}})
                   .toJson(QJsonDocument::Compact);
    socket_->sendTextMessage(QString::fromUtf8(text));
}

bool RealtimeClient::waitFor(const std::function<bool(const QJsonObject&)>& predicate, int timeoutMs) {
    qsizetype checked = 0;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool expired = false;
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { expired = true; loop.quit(); });
    QObject::connect(socket_.get(), &QWebSocket::textMessageReceived, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QObject::connect(socket_.get(), &QWebSocket::disconnected, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    deadline.start(timeoutMs);
    while (true) {
        for (; checked < messages_.size(); ++checked)
            if (predicate(messages_.at(checked))) return true;
        if (expired || socket_->state() != QAbstractSocket::ConnectedState) return false;
        loop.exec();
    }
}

QJsonObject RealtimeClient::replyTo(const QString& ref, int timeoutMs) {
    QJsonObject found;
    waitFor(
        [&](const QJsonObject& m) {
            if (m.value(u"event"_s).toString() != u"phx_reply"_s || m.value(u"ref"_s).toString() != ref) return false;
            found = m;
            return true;
        },
        timeoutMs);
    return found;
}

bool RealtimeClient::waitForClose(int timeoutMs) {
    if (socket_->state() == QAbstractSocket::UnconnectedState) return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(socket_.get(), &QWebSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    loop.exec();
    return socket_->state() == QAbstractSocket::UnconnectedState;
}

}  // namespace velmora::test
