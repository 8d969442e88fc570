#pragma once
// The one backend client: REST, storage and edge functions over one transport, with the
// project's key and the signed-in user's access token on every request. Auth and realtime sit
// beside these (auth() / realtime()).
#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "backend/backend_config.h"
#include "backend/functions_client.h"
#include "backend/http_transport.h"
#include "backend/postgrest_builder.h"
#include "backend/storage_client.h"

namespace velmora {

class AuthClient;
class RealtimeClient;
class RealtimeSocket;
class SessionStorage;

// Where the bearer token comes from. The auth layer implements it; an empty token means
// nobody is signed in, and the anonymous key is sent instead.
class AccessTokenProvider {
public:
    virtual ~AccessTokenProvider() = default;
    // The token at hand, without waiting.
    virtual QString accessToken() const = 0;
    // The token a request should go out with, once any due refresh has finished.
    virtual QCoro::Task<QString> freshAccessToken();
};

class SupabaseClient {
public:
    SupabaseClient(BackendConfig config, std::shared_ptr<HttpTransport> transport);
    ~SupabaseClient();
    SupabaseClient(const SupabaseClient&) = delete;
    SupabaseClient& operator=(const SupabaseClient&) = delete;

    const BackendConfig& config() const { return config_; }
    HttpTransport& transport() const { return *transport_; }
    const std::shared_ptr<HttpTransport>& sharedTransport() const { return transport_; }

    void setAccessTokenProvider(std::shared_ptr<AccessTokenProvider> provider);
    // The session's access token, or the anonymous key while signed out.
    QString bearerToken() const;
    // The user the token at hand was issued to, read from the token itself without a request;
    // none while signed out (the anonymous key names no user).
    std::optional<QUuid> signedInUserId() const;
    // Adds apikey and Authorization: Bearer to a request, with the token at hand.
    void authorize(HttpRequest& request) const;
    // The request authorised for sending: waits while an expired or nearly expired session is
    // refreshed, so the request never goes out with a token the service refuses. Every request
    // of the client passes through here right before the transport.
    QCoro::Task<HttpRequest> authorized(HttpRequest request) const;
    // The project address followed by a path ("/rest/v1/tasks") and an encoded query.
    QUrl endpoint(const QString& path, const QByteArray& encodedQuery = {}) const;

    // REST
    PostgrestBuilder from(const QString& table) const;
    // A remote procedure with a JSON object of parameters; its result can still be filtered
    // and ordered like a table read.
    PostgrestBuilder rpc(const QString& name, const QJsonObject& params = {}) const;

    StorageClient storage() const { return StorageClient(*this); }
    FunctionsClient functions() const { return FunctionsClient(*this); }

    // Auth and realtime, made on first use on the process clock. The auth client becomes the
    // access-token source of every request, and its token follows into the realtime channels;
    // signing out closes the realtime connection. The session is kept in the system keychain
    // unless another store was given before the first auth() call.
    void setSessionStorage(std::shared_ptr<SessionStorage> storage);
    // The realtime socket to use instead of a WebSocket (tests); before the first realtime().
    void setRealtimeSocketFactory(std::function<std::unique_ptr<RealtimeSocket>()> factory);
    AuthClient& auth();
    RealtimeClient& realtime();

private:
    void wireRealtimeToAuth();
    std::shared_ptr<SessionStorage> sessionStorage_;
    std::function<std::unique_ptr<RealtimeSocket>()> realtimeSocketFactory_;
    std::shared_ptr<AuthClient> auth_;
    std::shared_ptr<RealtimeClient> realtime_;

    BackendConfig config_;
    std::shared_ptr<HttpTransport> transport_;
    std::shared_ptr<AccessTokenProvider> tokens_;
};

}  // namespace velmora
