#pragma once
// Accounts and sessions on /auth/v1, speaking the hosted auth service's wire protocol:
// sign-up, password / refresh-token / PKCE grants, logout, the current user, and a local
// stand-in consent page for the "google" provider.
#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

#include "http.h"

namespace velmora::devserver {

class AuthService : public Service {
public:
    explicit AuthService(ServerContext& context);

    QString pathPrefix() const override { return QStringLiteral("/auth/v1"); }
    HttpResponse handle(const HttpRequest& request) override;

    // Whether a sign-in may send the browser back to this address: the app's own scheme or a
    // loopback http(s) address, so the consent page never becomes an open redirect.
    static bool isAllowedRedirect(const QString& url);
    // base64url(SHA-256(verifier)) without padding compared with the stored challenge, or the
    // verifier itself for the "plain" method.
    static bool verifierMatches(const QString& method, const QString& challenge, const QString& verifier);

    static constexpr qint64 kAccessTokenSeconds = 3600;
    static constexpr qint64 kFlowStateSeconds = 600;

private:
    HttpResponse signUp(const HttpRequest& request);
    HttpResponse token(const HttpRequest& request);
    HttpResponse passwordGrant(const QJsonObject& body);
    HttpResponse refreshGrant(const QJsonObject& body);
    HttpResponse pkceGrant(const QJsonObject& body);
    HttpResponse logout(const HttpRequest& request);
    HttpResponse getUser(const HttpRequest& request);
    HttpResponse updateUser(const HttpRequest& request);
    HttpResponse authorize(const HttpRequest& request);
    HttpResponse consentPage(const HttpRequest& request);
    HttpResponse consentDecision(const HttpRequest& request);

    // The session answer for a user whose refresh token was just stored.
    HttpResponse sessionResponse(const QString& userId, const QString& sessionId, const QString& refreshToken);
    QJsonObject userJson(const QString& userId);
    // The signed-in caller from the bearer token, with a live session; or the error answer.
    std::variant<QJsonObject, HttpResponse> bearerUser(const HttpRequest& request);

    ServerContext& context_;
};

}  // namespace velmora::devserver
