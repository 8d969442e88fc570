#pragma once
// Accounts and sessions on /auth/v1, speaking the hosted auth service's wire protocol:
// sign-up, password / refresh-token / PKCE grants, logout, the current user and its e-mail
// change (confirmed through a link in the local outbox), and a local stand-in consent page for
// the "google" provider, served only on loopback. Password attempts are rate-limited per
// address and per client address.
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <mutex>
#include <optional>
#include <variant>

#include "http.h"
#include "rate_limiter.h"

namespace velmora::devserver {

class AuthService : public Service {
public:
    explicit AuthService(ServerContext& context);

    QString pathPrefix() const override { return QStringLiteral("/auth/v1"); }
    HttpResponse handle(const HttpRequest& request) override;
    HttpResponse refusal(int status, const QString& code, const QString& message) const override;

    // Whether a sign-in may send the browser back to this address: the app's own scheme or a
    // loopback http(s) address, so the consent page never becomes an open redirect.
    static bool isAllowedRedirect(const QString& url);
    // base64url(SHA-256(verifier)) without padding compared with the stored challenge, or the
    // verifier itself for the "plain" method.
    static bool verifierMatches(const QString& method, const QString& challenge, const QString& verifier);

    static constexpr qint64 kAccessTokenSeconds = 3600;
    static constexpr qint64 kFlowStateSeconds = 600;
    // A refresh token sent again this soon after its rotation, while its successor is unused,
    // is a retry and gets that successor; any other reuse ends the whole session.
    static constexpr qint64 kRefreshReuseSeconds = 10;
    // Password attempts per address within kAttemptWindowSeconds.
    static constexpr int kAttemptsPerAddress = 30;
    static constexpr qint64 kAttemptWindowSeconds = 300;
    static constexpr qint64 kEmailChangeSeconds = 24 * 3600;

private:
    HttpResponse signUp(const HttpRequest& request);
    HttpResponse token(const HttpRequest& request);
    HttpResponse passwordGrant(const HttpRequest& request, const QJsonObject& body);
    HttpResponse refreshGrant(const QJsonObject& body);
    HttpResponse pkceGrant(const QJsonObject& body);
    HttpResponse logout(const HttpRequest& request);
    HttpResponse getUser(const HttpRequest& request);
    HttpResponse updateUser(const HttpRequest& request);
    HttpResponse authorize(const HttpRequest& request);
    HttpResponse consentPage(const HttpRequest& request);
    HttpResponse consentDecision(const HttpRequest& request);
    HttpResponse verify(const HttpRequest& request);
    // Stores a new address waiting for its confirmation and mails the link; none when done.
    std::optional<HttpResponse> requestEmailChange(const QString& userId, const QString& email);

    // Counts one password attempt for the address and the caller's client address; the 429
    // answer when either has used its allowance.
    std::optional<HttpResponse> throttled(const HttpRequest& request, const QString& email);

    // The session answer for a user whose refresh token was just stored.
    HttpResponse sessionResponse(const QString& userId, const QString& sessionId, const QString& refreshToken);
    QJsonObject userJson(const QString& userId);
    // The signed-in caller from the bearer token, with a live session; or the error answer.
    std::variant<QJsonObject, HttpResponse> bearerUser(const HttpRequest& request);

    ServerContext& context_;
    RateLimiter perAddress_;
    RateLimiter perClient_;
    struct Successor {
        QString token;
        qint64 issuedAt = 0;
    };
    // The token each recently rotated refresh token was replaced by, by the rotated token's hash;
    // kept in memory only, for kRefreshReuseSeconds.
    QHash<QString, Successor> recentSuccessors_;
    std::mutex successorsMutex_;
};

}  // namespace velmora::devserver
