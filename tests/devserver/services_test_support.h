#pragma once
// Blocking HTTP and WebSocket helpers for the tests of the auth, storage, realtime and
// functions services, against the local backend CTest starts for the run.
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QWebSocket;

namespace velmora::test {

struct BackendEnv {
    QString url;
    QString anonKey;
    QString serviceKey;
    QByteArray jwtSecret;
    QString dataDir;
    static const BackendEnv& get();
};

using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

struct HttpReply {
    int status = 0;
    QByteArray body;
    QHash<QByteArray, QByteArray> headers;  // lower-case names
    QJsonObject object() const;
    QJsonArray array() const;
};

// One request; `path` is appended to the backend's address as written (no normalisation).
HttpReply httpCall(const QByteArray& method, const QString& path, const Headers& headers = {},
                   const QByteArray& body = {});
// The anon key plus, when given, a bearer token.
Headers apiHeaders(const QString& bearer = {});

struct TestUser {
    QString id;
    QString email;
    QString password;
    QString accessToken;
    QString refreshToken;
};
// A fresh account with a unique e-mail address.
TestUser signUpUser();
// A workspace owned by the user, and a project in it.
QString createWorkspace(const TestUser& user);
QString createProject(const TestUser& user, const QString& workspaceId);

// A token signed with the backend's secret, e.g. expired or with chosen claims.
QString signToken(const QJsonObject& claims);

// A realtime socket that records what the server sends.
class RealtimeClient {
public:
    RealtimeClient(const QString& vsn, const QString& apiKey);
    ~RealtimeClient();
    bool isConnected() const;
    // Sends one message in the socket's serializer.
    void push(const QString& topic, const QString& event, const QJsonObject& payload, const QString& ref,
              const QString& joinRef = {});
    // Decoded messages in the order received: {topic, event, payload, ref, join_ref}.
    const QList<QJsonObject>& messages() const { return messages_; }
    // Runs the event loop until a message satisfies the predicate; false after the deadline.
    bool waitFor(const std::function<bool(const QJsonObject&)>& predicate, int timeoutMs = 10000);
    // The reply to the push with this ref.
    QJsonObject replyTo(const QString& ref, int timeoutMs = 10000);
    bool waitForClose(int timeoutMs = 10000);

private:
    std::unique_ptr<QWebSocket> socket_;
    bool arrays_ = false;
    QList<QJsonObject> messages_;
};

}  // namespace velmora::test
