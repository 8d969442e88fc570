// The auth and realtime members of SupabaseClient.
#include <QPointer>

#include "backend/auth_client.h"
#include "backend/realtime_client.h"
#include "backend/session_storage.h"
#include "backend/supabase_client.h"
#include "foundation/clock.h"

namespace velmora {
namespace {
// A coroutine of its own (not a lambda): its frame keeps the pointer while it waits.
QCoro::Task<QString> freshTokenOf(QPointer<AuthClient> auth) {
    if (!auth) co_return QString();
    co_return co_await auth->freshAccessToken();
}

QCoro::Task<std::optional<QString>> freshUserToken(QPointer<AuthClient> auth) {
    const QString token = co_await freshTokenOf(auth);
    if (token.isEmpty()) co_return std::nullopt;
    co_return token;
}

class AuthTokenSource final : public AccessTokenProvider {
public:
    explicit AuthTokenSource(AuthClient* auth) : auth_(auth) {}
    QString accessToken() const override {
        if (!auth_ || !auth_->currentSession()) return {};
        // Callers that cannot wait still start the refresh a due session needs.
        auth_->refreshIfDue();
        return auth_->currentSession() ? auth_->currentSession()->accessToken : QString();
    }
    QCoro::Task<QString> freshAccessToken() override { return freshTokenOf(auth_); }

private:
    QPointer<AuthClient> auth_;
};

std::optional<QString> userToken(const AuthClient& auth) {
    if (!auth.currentSession()) return std::nullopt;
    return auth.currentSession()->accessToken;
}
}  // namespace

void SupabaseClient::setRealtimeSocketFactory(std::function<std::unique_ptr<RealtimeSocket>()> factory) {
    realtimeSocketFactory_ = std::move(factory);
}

void SupabaseClient::setSessionStorage(std::shared_ptr<SessionStorage> storage) {
    sessionStorage_ = std::move(storage);
}

AuthClient& SupabaseClient::auth() {
    if (!auth_) {
        if (!sessionStorage_) sessionStorage_ = std::make_shared<KeychainSessionStorage>();
        auth_ = std::make_shared<AuthClient>(config_, *transport_, *sessionStorage_, Clock::system());
        setAccessTokenProvider(std::make_shared<AuthTokenSource>(auth_.get()));
        wireRealtimeToAuth();
    }
    return *auth_;
}

RealtimeClient& SupabaseClient::realtime() {
    if (!realtime_) {
        realtime_ = std::make_shared<RealtimeClient>(config_, Clock::system(), RealtimeOptions{}, realtimeSocketFactory_);
        wireRealtimeToAuth();
    }
    return *realtime_;
}

void SupabaseClient::wireRealtimeToAuth() {
    if (!auth_ || !realtime_) return;
    RealtimeClient* realtime = realtime_.get();
    AuthClient* auth = auth_.get();
    realtime->setAuth(userToken(*auth));
    // Joins wait for a due refresh, as requests do.
    realtime->setAccessTokenSource([weak = QPointer<AuthClient>(auth)] { return freshUserToken(weak); });
    QObject::connect(auth, &AuthClient::authStateChanged, realtime, [auth, realtime](AuthChangeEvent event) {
        realtime->setAuth(userToken(*auth));
        if (event == AuthChangeEvent::signedOut) realtime->disconnectSocket();
    });
}

}  // namespace velmora
