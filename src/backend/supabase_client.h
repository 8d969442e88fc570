#pragma once
// The one backend client: REST, storage and edge functions over one transport, with the
// project's key and the signed-in user's access token on every request. Auth and realtime sit
// beside these (auth() / realtime()).
#include <QString>
#include <QUrl>

#include <memory>

#include "backend/backend_config.h"
#include "backend/functions_client.h"
#include "backend/http_transport.h"
#include "backend/postgrest_builder.h"
#include "backend/storage_client.h"

namespace velmora {

class AuthClient;
class RealtimeClient;
class SessionStorage;

// Where the bearer token comes from. The auth layer implements it; an empty token means
// nobody is signed in, and the anonymous key is sent instead.
class AccessTokenProvider {
public:
    virtual ~AccessTokenProvider() = default;
    virtual QString accessToken() const = 0;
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
    // Adds apikey and Authorization: Bearer to a request.
    void authorize(HttpRequest& request) const;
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
    AuthClient& auth();
    RealtimeClient& realtime();

private:
    void wireRealtimeToAuth();
    std::shared_ptr<SessionStorage> sessionStorage_;
    std::shared_ptr<AuthClient> auth_;
    std::shared_ptr<RealtimeClient> realtime_;

    BackendConfig config_;
    std::shared_ptr<HttpTransport> transport_;
    std::shared_ptr<AccessTokenProvider> tokens_;
};

}  // namespace velmora
