#pragma once
// The local backend CTest starts for the whole run: its address and keys, blocking HTTP calls
// to it, and fresh users and workspaces so tests never depend on each other.
#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace velmora::test {

struct LocalBackend {
    QString url;         // e.g. "http://127.0.0.1:41234"
    QString anonKey;
    QString serviceKey;
    QByteArray jwtSecret;
};

// None when no local backend runs for this test run (the fixture did not start one).
std::optional<LocalBackend> localBackend();

// Skips the current test, with a message, when there is no local backend.
#define VELMORA_REQUIRE_LOCAL_BACKEND()                                                               \
    do {                                                                                              \
        if (!::velmora::test::localBackend())                                                         \
            GTEST_SKIP() << "no local backend: run through ctest, which starts one (local_backend)"; \
    } while (false)

using RequestHeaders = QList<QPair<QByteArray, QByteArray>>;

struct BackendReply {
    int status = 0;
    QByteArray body;
    QHash<QByteArray, QByteArray> headers;  // lower-case names
    QJsonValue json() const;               // the body as JSON (scalars too); undefined when not JSON
};

// One blocking request to `address` as written (no normalisation) with exactly these headers,
// plus a JSON Content-Type for a body that names none; none when no answer came within
// `deadlineMs`.
std::optional<BackendReply> sendBlocking(const QByteArray& method, const QString& address,
                                         const RequestHeaders& headers, const QByteArray& body, int deadlineMs);

// One blocking request. `pathAndQuery` is appended to the backend's address; the anon key goes
// as apikey, `bearer` (when given) as the Authorization bearer.
BackendReply backendCall(const QByteArray& method, const QString& pathAndQuery, const QString& bearer = {},
                         const QByteArray& body = {}, const RequestHeaders& extra = {});

struct BackendUser {
    QString id;
    QString email;
    QString password;
    QString accessToken;
};

// A new account with a unique address, signed in.
BackendUser createBackendUser();
// A new workspace the user owns; its id.
QString createBackendWorkspace(const BackendUser& owner, const QString& name = QStringLiteral("Test workspace"));

// Makes `member` a member of the workspace with `role` the only way the backend allows: an
// approved invitation from an owner or admin (its access token), accepted by the member. Throws
// when the backend refuses.
void addBackendMember(const QString& inviterToken, const QString& workspaceId, const QString& memberToken,
                      const QString& memberEmail, const QString& role = QStringLiteral("member"));
void addBackendMember(const BackendUser& inviter, const QString& workspaceId, const BackendUser& member,
                      const QString& role = QStringLiteral("member"));

}  // namespace velmora::test
