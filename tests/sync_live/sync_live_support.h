#pragma once
// What the replay and feed tests share: a transport that lists the writes it forwards, and a
// client signed in as one backend user on it.
#include <QStringList>

#include <memory>

#include "backend/http_transport.h"
#include "backend/supabase_client.h"
#include "backend/testing/fixed_access_token.h"
#include "repositories/repositories.h"
#include "repositories_live/live_test_support.h"
#include "support/local_backend.h"

namespace velmora::test {

// The real transport, listing every REST request other than a read as "POST tasks".
class WriteListingTransport final : public HttpTransport {
public:
    QCoro::Task<HttpResponse> send(HttpRequest request, CancellationToken cancel) override {
        ++sent;
        if (request.method != "GET" && request.method != "HEAD" && request.url.path().contains(u"/rest/v1/"))
            writes << QString::fromLatin1(request.method) + u' ' + request.url.path().section(u'/', -1);
        co_return co_await inner_.send(std::move(request), std::move(cancel));
    }
    std::unique_ptr<HttpStream> openStream(HttpRequest request, CancellationToken cancel) override {
        return inner_.openStream(std::move(request), std::move(cancel));
    }
    QStringList writes;
    qsizetype sent = 0;  // every request, reads included

private:
    NetworkTransport inner_;
};

// A client on `url` that sends `accessToken` with every request.
inline std::unique_ptr<SupabaseClient> clientAs(const QString& url, const QString& anonKey, const QString& accessToken,
                                                std::shared_ptr<HttpTransport> transport) {
    auto client = std::make_unique<SupabaseClient>(BackendConfig{QUrl(url), anonKey}, std::move(transport));
    auto token = std::make_shared<FixedAccessToken>();
    token->token = accessToken;
    client->setAccessTokenProvider(token);
    return client;
}

// A new owner with a workspace and a project, and their client on a write-listing transport,
// whose repositories are the current ones for the test.
struct OwnerFixture : ::testing::Test {
    Person owner;
    QString workspace;
    QUuid project;
    std::shared_ptr<WriteListingTransport> transport = std::make_shared<WriteListingTransport>();
    std::unique_ptr<SupabaseClient> client;
    Repositories repos;

    void SetUp() override {
        VELMORA_REQUIRE_LOCAL_BACKEND();
        owner = Person::signUp();
        workspace = createBackendWorkspace(owner.user);
        project = createProject(owner, workspace);
        const auto backend = localBackend();
        client = clientAs(backend->url, backend->anonKey, owner.user.accessToken, transport);
        repos = Repositories::on(*client);
        Repositories::setCurrent(repos);
    }
    void TearDown() override { Repositories::resetCurrent(); }
};

}  // namespace velmora::test
