// The auth and realtime members of SupabaseClient.
#include <QPointer>

#include "backend/auth_client.h"
#include "backend/realtime_client.h"
#include "backend/session_storage.h"
#include "backend/supabase_client.h"
#include "foundation/clock.h"

namespace velmora {
namespace {
class AuthTokenSource final : public AccessTokenProvider {
public:
    explicit AuthTokenSource(AuthClient* auth) : auth_(auth) {}
    QString accessToken() const override {
        if (!auth_ || !auth_->currentSession()) return {};
        // This request still goes with the token at hand; the next ones get the fresh one.
        auth_->refreshIfDue();
        return auth_->currentSession() ? auth_->currentSession()->accessToken : QString();
    }

private:
    QPointer<AuthClient> auth_;
};

std::optional<QString> userToken(const AuthClient& auth) {
    if (!auth.currentSession()) return std::nullopt;
    return auth.currentSession()->accessToken;
}
}  // namespace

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
        realtime_ = std::make_shared<RealtimeClient>(config_, Clock::system());
        wireRealtimeToAuth();
    }
    return *realtime_;
}

void SupabaseClient::wireRealtimeToAuth() {
    if (!auth_ || !realtime_) return;
    RealtimeClient* realtime = realtime_.get();
    AuthClient* auth = auth_.get();
    realtime->setAuth(userToken(*auth));
    QObject::connect(auth, &AuthClient::authStateChanged, realtime, [auth, realtime](AuthChangeEvent event) {
        realtime->setAuth(userToken(*auth));
        if (event == AuthChangeEvent::signedOut) realtime->disconnectSocket();
    });
}

}  // namespace velmora
