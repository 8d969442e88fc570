#pragma once
// The repositories against the local backend: each person gets a client with their own token
// and a bundle on it; rows the app never writes are put in place with the service role.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

#include "backend/app_error.h"
#include "repositories/repository_checks.h"
#include "backend/http_transport.h"
#include "backend/kept_session.h"
#include "backend/supabase_client.h"
#include "backend/testing/fixed_access_token.h"
#include "foundation/notification_center.h"
#include "foundation/uuid_text.h"
#include "repositories/repositories.h"
#include "stores/local_writes.h"
#include "stores/queued_statuses.h"
#include "support/async_runner.h"
#include "support/local_backend.h"

namespace velmora::test {

// One signed-in person with their own client and repositories.
struct Person {
    BackendUser user;
    std::unique_ptr<SupabaseClient> client;
    Repositories repos;

    QUuid id() const { return QUuid(user.id); }

    static Person signUp() {
        Person p;
        p.user = createBackendUser();
        const auto backend = localBackend();
        p.client = std::make_unique<SupabaseClient>(BackendConfig{QUrl(backend->url), backend->anonKey},
                                                    std::make_shared<NetworkTransport>());
        auto token = std::make_shared<FixedAccessToken>();
        token->token = p.user.accessToken;
        p.client->setAccessTokenProvider(token);
        p.repos = Repositories::on(*p.client);
        return p;
    }
};

// A person's client whose session is kept in memory, for what needs the signed-in user (the
// AI answer streams, signedInUserId).
struct SessionClient {
    std::unique_ptr<SupabaseClient> client;
    Repositories repos;

    explicit SessionClient(const Person& person) {
        const auto backend = localBackend();
        client = std::make_unique<SupabaseClient>(BackendConfig{QUrl(backend->url), backend->anonKey},
                                                  std::make_shared<NetworkTransport>());
        keepSession(*client, std::make_shared<InMemorySessionStorage>(), person.id(), QDateTime::currentDateTimeUtc(),
                    person.user.accessToken);
        repos = Repositories::on(*client);
    }
};

// A REST call as the person (or with the service key), failing the test on an error status.
inline QJsonValue rest(const QString& bearer, const QByteArray& method, const QString& path, const QJsonValue& body = {}) {
    QByteArray bytes;
    if (body.isObject()) bytes = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    if (body.isArray()) bytes = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    const BackendReply reply = backendCall(method, path, bearer, bytes, {{"Prefer", "return=representation"}});
    EXPECT_LT(reply.status, 300) << method.constData() << ' ' << path.toStdString() << ": " << reply.body.toStdString();
    return reply.json();
}
inline QString serviceKey() { return localBackend()->serviceKey; }

inline QUuid createProject(const Person& owner, const QString& workspaceId, const QString& name = QStringLiteral("Project")) {
    const QJsonValue rows = rest(owner.user.accessToken, "POST", QStringLiteral("/rest/v1/projects"),
                                 QJsonObject{{QStringLiteral("workspace_id"), workspaceId}, {QStringLiteral("name"), name}});
    return QUuid(rows.toArray().first().toObject().value(QStringLiteral("id")).toString());
}
// Through an invitation the member accepts, the only way the backend lets anyone join.
inline void addMember(const Person& owner, const QString& workspaceId, const Person& member,
                      const QString& role = QStringLiteral("member")) {
    addBackendMember(owner.user, workspaceId, member.user, role);
}

// A fixture whose owner has a workspace with one project; the owner's bundle is current, so
// background follow-ups go to the local backend too.
struct LiveRepositories : ::testing::Test {
    Person owner;
    QString workspace;
    QUuid project;

    void SetUp() override {
        VELMORA_REQUIRE_LOCAL_BACKEND();
        owner = Person::signUp();
        workspace = createBackendWorkspace(owner.user);
        project = createProject(owner, workspace);
        Repositories::setCurrent(owner.repos);
        QueuedStatuses::shared().replaceStatuses({});
    }
    void TearDown() override {
        Repositories::resetCurrent();
        QueuedStatuses::shared().replaceStatuses({});
    }

    static qint64 changes() { return LocalWrites::shared().changeCount(); }
};

}  // namespace velmora::test
