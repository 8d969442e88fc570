#include "support/local_backend.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <stdexcept>

namespace velmora::test {

std::optional<LocalBackend> localBackend() {
#ifdef VELMORA_TEST_BACKEND_FILE
    QFile file(QStringLiteral(VELMORA_TEST_BACKEND_FILE));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    LocalBackend backend;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        if (key == "VELMORA_SUPABASE_URL") backend.url = QString::fromUtf8(value);
        else if (key == "VELMORA_SUPABASE_ANON_KEY") backend.anonKey = QString::fromUtf8(value);
        else if (key == "VELMORA_SUPABASE_SERVICE_KEY") backend.serviceKey = QString::fromUtf8(value);
        else if (key == "VELMORA_JWT_SECRET") backend.jwtSecret = value;
    }
    if (backend.url.isEmpty() || backend.anonKey.isEmpty()) return std::nullopt;
    return backend;
#else
    return std::nullopt;
#endif
}

QJsonValue BackendReply::json() const {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error != QJsonParseError::NoError || body.trimmed().isEmpty()) return QJsonValue(QJsonValue::Undefined);
    return doc.array().at(0);
}

std::optional<BackendReply> sendBlocking(const QByteArray& method, const QString& address,
                                         const RequestHeaders& headers, const QByteArray& body, int deadlineMs) {
    // Never destroyed: it must not outlive the application object at exit.
    static QNetworkAccessManager* manager = new QNetworkAccessManager;
    QNetworkRequest request(QUrl(address, QUrl::TolerantMode));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    bool hasType = false;
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
        hasType = hasType || name.toLower() == "content-type";
    }
    if (!hasType && !body.isEmpty()) request.setRawHeader("Content-Type", "application/json");
    QNetworkReply* reply = manager->sendCustomRequest(request, method, body);
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(deadlineMs);
    if (!reply->isFinished()) loop.exec();
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        return std::nullopt;
    }
    BackendReply out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    for (const auto& [name, value] : reply->rawHeaderPairs()) out.headers.insert(name.toLower(), value);
    reply->deleteLater();
    return out;
}

BackendReply backendCall(const QByteArray& method, const QString& pathAndQuery, const QString& bearer,
                         const QByteArray& body, const RequestHeaders& extra) {
    const auto backend = localBackend();
    if (!backend) throw std::runtime_error("no local backend");
    RequestHeaders headers{{"apikey", backend->anonKey.toUtf8()}};
    if (!bearer.isEmpty()) headers.append({"Authorization", "Bearer " + bearer.toUtf8()});
    headers += extra;
    auto reply = sendBlocking(method, backend->url + pathAndQuery, headers, body, 20000);
    if (!reply)
        throw std::runtime_error("no answer from the local backend to " + method.toStdString() + " " +
                                 pathAndQuery.toStdString());
    return std::move(*reply);
}

BackendUser createBackendUser() {
    BackendUser user;
    const QString unique = QUuid::createUuid().toString(QUuid::Id128);
    user.email = QStringLiteral("user-%1@example.test").arg(unique);
    user.password = QStringLiteral("pw-") + unique.left(16);
    const BackendReply reply = backendCall(
        "POST", QStringLiteral("/auth/v1/signup"), {},
        QJsonDocument(QJsonObject{{QStringLiteral("email"), user.email}, {QStringLiteral("password"), user.password}})
            .toJson(QJsonDocument::Compact));
    if (reply.status != 200) throw std::runtime_error("sign-up failed: " + reply.body.toStdString());
    const QJsonObject session = reply.json().toObject();
    user.id = session.value(QStringLiteral("user")).toObject().value(QStringLiteral("id")).toString();
    user.accessToken = session.value(QStringLiteral("access_token")).toString();
    if (user.id.isEmpty() || user.accessToken.isEmpty())
        throw std::runtime_error("sign-up gave no session: " + reply.body.toStdString());
    return user;
}

QString createBackendWorkspace(const BackendUser& owner, const QString& name) {
    const BackendReply reply =
        backendCall("POST", QStringLiteral("/rest/v1/rpc/create_workspace_with_slug"), owner.accessToken,
                    QJsonDocument(QJsonObject{{QStringLiteral("workspace_name"), name}}).toJson(QJsonDocument::Compact));
    if (reply.status != 200) throw std::runtime_error("workspace failed: " + reply.body.toStdString());
    const QJsonValue value = reply.json();
    return value.isObject() ? value.toObject().value(QStringLiteral("id")).toString() : value.toString();
}

void addBackendMember(const QString& inviterToken, const QString& workspaceId, const QString& memberToken,
                      const QString& memberEmail, const QString& role) {
    const BackendReply invited =
        backendCall("POST", QStringLiteral("/rest/v1/invitations"), inviterToken,
                    QJsonDocument(QJsonObject{{QStringLiteral("workspace_id"), workspaceId},
                                              {QStringLiteral("email"), memberEmail},
                                              {QStringLiteral("role"), role},
                                              {QStringLiteral("status"), QStringLiteral("approved")}})
                        .toJson(QJsonDocument::Compact),
                    {{"Prefer", "return=representation"}, {"Accept", "application/vnd.pgrst.object+json"}});
    if (invited.status != 201) throw std::runtime_error("invitation failed: " + invited.body.toStdString());
    const QString token = invited.json().toObject().value(QStringLiteral("token")).toString();
    const BackendReply accepted =
        backendCall("POST", QStringLiteral("/rest/v1/rpc/accept_invitation"), memberToken,
                    QJsonDocument(QJsonObject{{QStringLiteral("p_token"), token}}).toJson(QJsonDocument::Compact));
    if (accepted.status != 200) throw std::runtime_error("accepting failed: " + accepted.body.toStdString());
}

void addBackendMember(const BackendUser& inviter, const QString& workspaceId, const BackendUser& member,
                      const QString& role) {
    addBackendMember(inviter.accessToken, workspaceId, member.accessToken, member.email, role);
}

}  // namespace velmora::test
