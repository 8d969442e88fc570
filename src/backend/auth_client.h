#pragma once
// The auth service client: password and OAuth (PKCE) sign-in, sign-up, refresh before expiry,
// sign-out, the current user, and the ordered stream of session changes.
//
// Session rules:
// - The session is kept in SessionStorage and restored on first use. A kept session that is
//   due for refresh is refreshed before it is announced; when the network is down it is kept
//   and announced as it is. Only a refusal from the auth service ends it.
// - While a session exists the client checks it every `refreshTick` on its clock and refreshes
//   it once less than `refreshMargin` is left. Concurrent refreshes share one request, since
//   the service rotates refresh tokens and a second use of the old one would end the session.
// - Requests wait for a due refresh (freshAccessToken), so nothing goes out with an expired
//   token after the computer slept through the refresh ticks; so does the logout request.
// - A local sign-out always ends the session, even when the logout request fails.
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "backend/auth_event.h"
#include "backend/auth_session.h"
#include "backend/backend_config.h"
#include "foundation/cancellation.h"

namespace velmora {

class Clock;
class HttpTransport;
class SessionStorage;
struct HttpRequest;
struct HttpResponse;

enum class SignOutScope { global, local, others };

struct AuthSignUpResult {
    AuthUser user;
    std::optional<AuthSession> session;  // none while the address still needs confirming
};

struct AuthClientOptions {
    std::chrono::milliseconds refreshTick{30'000};
    std::chrono::milliseconds refreshMargin{90'000};
    std::chrono::milliseconds requestTimeout{60'000};
    QString storageKey;  // empty: derived from the project address
};

namespace detail {
// Wakes everyone waiting for a shared operation (the first load, a refresh) to end.
class AuthGate : public QObject {
    Q_OBJECT
signals:
    void opened();
};
}  // namespace detail

class AuthClient : public QObject {
    Q_OBJECT
public:
    // Opens the provider's authorize address in a browser and returns the address the
    // provider redirected to; throws when the user gives up.
    using OAuthLauncher = std::function<QCoro::Task<QUrl>(QUrl authorizeUrl)>;

    static inline const QUrl defaultRedirect{QStringLiteral("velmora://auth-callback")};

    AuthClient(BackendConfig config, HttpTransport& transport, SessionStorage& storage, Clock& clock,
               AuthClientOptions options = {}, QObject* parent = nullptr);
    ~AuthClient() override;

    // Restores the kept session once; later calls wait for that same restore.
    QCoro::Task<void> initialize();
    bool isInitialized() const { return initialized_; }

    // A new subscriber: first `initialSession` (after the restore), then every later change.
    AuthEventStream events();

    const std::optional<AuthSession>& currentSession() const { return session_; }
    // The bearer token for requests: the session's access token, or the anonymous key.
    QString accessToken() const;
    // A usable session, refreshed first when it is due; throws AuthError(sessionMissing).
    QCoro::Task<AuthSession> session();
    // The access token a request should carry now: after the kept session is restored, and
    // refreshed first when it is expired or within the refresh margin (a refresh already running
    // is shared). Offline, the token at hand is the best there is; empty when nobody is signed
    // in (a refused refresh has ended the session).
    QCoro::Task<QString> freshAccessToken();
    // Starts a refresh in the background when the session is due and none is running (for
    // callers that cannot wait).
    void refreshIfDue();

    QCoro::Task<AuthSession> signInWithPassword(QString email, QString password);
    QCoro::Task<AuthSignUpResult> signUp(QString email, QString password, QJsonObject data = {});
    QCoro::Task<AuthSession> refreshSession();
    QCoro::Task<void> signOut(SignOutScope scope = SignOutScope::global);
    // The signed-in user as the service knows it now.
    QCoro::Task<AuthUser> user();

    // PKCE: the authorize address for `provider`; keeps the verifier for the exchange.
    QUrl startOAuthSignIn(const QString& provider, const QUrl& redirectTo = defaultRedirect, const QString& scopes = {});
    // Reads the redirect address ("code" or "error" in its query or fragment) and exchanges it.
    QCoro::Task<AuthSession> sessionFromUrl(QUrl callback);
    QCoro::Task<AuthSession> exchangeCodeForSession(QString authCode);
    // The whole OAuth sign-in: address, browser, exchange.
    QCoro::Task<AuthSession> signInWithOAuth(QString provider, QUrl redirectTo, OAuthLauncher launch);

    QString storageKey() const;

signals:
    // After every change of session, once each subscriber queue has the event.
    void authStateChanged(velmora::AuthChangeEvent event);

private:
    QCoro::Task<void> restore();
    QCoro::Task<AuthSession> runRefresh(QString refreshToken);
    QCoro::Task<HttpResponse> post(QString pathAndQuery, QJsonObject body, QString bearer);
    // Posts a token grant and adopts the session it answers with.
    QCoro::Task<AuthSession> signInWithGrant(QString grantPath, QJsonObject body);
    HttpRequest makeRequest(const QByteArray& method, const QString& pathAndQuery, const QString& bearer) const;
    AuthSession sessionFromResponse(const HttpResponse& response) const;
    QCoro::Task<void> adopt(AuthSession session, AuthChangeEvent event);
    QCoro::Task<void> dropSession();
    void emitEvent(AuthChangeEvent event);
    QCoro::Task<AuthSession> refreshCurrent();
    QCoro::Task<void> refreshQuietly();
    void startAutoRefresh();
    QCoro::Task<void> autoRefreshLoop(quint64 generation, CancellationToken stop);
    bool isDue(const AuthSession& session) const;
    bool isExpired(const AuthSession& session) const;

    BackendConfig config_;
    HttpTransport& transport_;
    SessionStorage& storage_;
    Clock& clock_;
    AuthClientOptions options_;

    std::optional<AuthSession> session_;
    bool initialized_ = false;
    bool initializing_ = false;
    detail::AuthGate initGate_;

    bool refreshing_ = false;
    detail::AuthGate refreshGate_;
    std::optional<AuthSession> refreshResult_;
    std::exception_ptr refreshError_;

    quint64 sessionGeneration_ = 0;  // bumped whenever the session ends
    std::optional<quint64> refreshLoop_;  // the generation the running refresh loop serves
    CancellationToken refreshLoopStop_;
    QString pkceVerifier_;
    std::vector<AsyncStreamWriter<AuthEvent>> subscribers_;
    std::vector<AsyncStreamWriter<AuthEvent>> waitingForRestore_;
};

}  // namespace velmora
