// The auth and realtime clients against the local backend that CTest starts.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <gtest/gtest.h>

#include "backend/async_test_support.h"
#include "backend/auth_client.h"
#include "backend/auth_error.h"
#include "backend/http_transport.h"
#include "backend/realtime_client.h"
#include "backend/session_storage.h"
#include "foundation/clock.h"
#include "support/local_backend.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

// Runs the event loop until `done` holds or ten seconds have passed; true when it holds.
template <class Predicate>
bool waitUntil(Predicate done) {
    return test::runUntil(done, std::chrono::seconds(10));
}

BackendConfig localConfig() {
    const auto backend = test::localBackend();
    return BackendConfig{QUrl(backend->url), backend->anonKey};
}

QString uniqueEmail() {
    return u"b2-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) + u"@example.com"_s;
}

struct LiveAuth {
    NetworkTransport transport;
    InMemorySessionStorage storage;
    AuthClient auth{localConfig(), transport, storage, Clock::system()};
};

QString createProject(const QString& token, const QString& workspaceId) {
    const auto reply = test::backendCall("POST", u"/rest/v1/projects"_s, token,
                                         QJsonDocument(QJsonObject{{u"workspace_id"_s, workspaceId}, {u"name"_s, u"Live"_s}}).toJson(),
                                         {{"Content-Type", "application/json"}, {"Prefer", "return=representation"}});
    EXPECT_EQ(reply.status, 201) << reply.body.constData();
    return reply.json().toArray().at(0).toObject().value("id"_L1).toString();
}

TEST(AuthLive, SignUpSignInRefreshAndSignOut) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    LiveAuth live;
    AuthEventStream events = live.auth.events();
    const QString email = uniqueEmail();

    const AuthSignUpResult signedUp = test::finish(live.auth.signUp(email, u"correct horse 1"_s));
    EXPECT_EQ(signedUp.user.email, email);

    EXPECT_THROW(test::finish(live.auth.signInWithPassword(email, u"wrong password"_s)), AuthError);
    const AuthSession first = test::finish(live.auth.signInWithPassword(email, u"correct horse 1"_s));
    EXPECT_EQ(first.user.id, signedUp.user.id);
    EXPECT_FALSE(first.accessToken.isEmpty());
    EXPECT_GT(first.expiresAt, QDateTime::currentSecsSinceEpoch());
    EXPECT_EQ(test::finish(live.auth.user()).email, email);

    const AuthSession renewed = test::finish(live.auth.refreshSession());
    EXPECT_NE(renewed.refreshToken, first.refreshToken) << "the service rotates refresh tokens";
    EXPECT_EQ(live.auth.accessToken(), renewed.accessToken);
    EXPECT_EQ(test::finish(live.auth.user()).id, first.user.id);

    test::finish(live.auth.signOut());
    EXPECT_FALSE(live.auth.currentSession());
    // Global sign-out ended the session on the service too: its refresh token is refused.
    const auto reuse = test::backendCall("POST", u"/auth/v1/token?grant_type=refresh_token"_s, {},
                                         QJsonDocument(QJsonObject{{u"refresh_token"_s, renewed.refreshToken}}).toJson(),
                                         {{"Content-Type", "application/json"}});
    EXPECT_GE(reuse.status, 400);

    std::vector<AuthChangeEvent> seen;
    while (events.hasQueued()) seen.push_back(test::finish(events.next())->event);
    const std::vector<AuthChangeEvent> expected{AuthChangeEvent::initialSession, AuthChangeEvent::signedIn,
                                                AuthChangeEvent::signedIn, AuthChangeEvent::tokenRefreshed,
                                                AuthChangeEvent::signedOut};
    EXPECT_EQ(seen, expected);
}

TEST(RealtimeLive, RowChangeArrivesOnTheWorkspaceChannel) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    const test::BackendUser user = test::createBackendUser();
    const QString projectId = createProject(user.accessToken, test::createBackendWorkspace(user));

    LiveAuth live;
    test::finish(live.auth.signInWithPassword(user.email, user.password));
    RealtimeClient realtime(localConfig(), Clock::system());
    realtime.setAuth(live.auth.accessToken());
    RealtimeChannel* channel = realtime.channel(u"velmora:workspace"_s);
    channel->onPostgresChanges({.table = u"tasks"_s}).onPostgresChanges({.table = u"projects"_s});
    QList<RealtimeChange> changes;
    QObject::connect(channel, &RealtimeChannel::postgresChange, [&](const RealtimeChange& c) { changes.append(c); });
    test::finish(channel->subscribe());
    ASSERT_EQ(channel->status(), RealtimeChannelStatus::subscribed);

    const QString title = u"live-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const auto inserted = test::backendCall("POST", u"/rest/v1/tasks"_s, user.accessToken,
                                            QJsonDocument(QJsonObject{{u"project_id"_s, projectId}, {u"title"_s, title}}).toJson(),
                                            {{"Content-Type", "application/json"}, {"Prefer", "return=representation"}});
    ASSERT_EQ(inserted.status, 201) << inserted.body.constData();
    const QString taskId = inserted.json().toArray().at(0).toObject().value("id"_L1).toString();
    const auto findChange = [&](RealtimeChangeType type) {
        for (const RealtimeChange& c : changes) {
            const QJsonObject row = type == RealtimeChangeType::delete_ ? c.oldRecord : c.record;
            if (c.type == type && c.table == "tasks"_L1 && row.value("id"_L1).toString().compare(taskId, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return findChange(RealtimeChangeType::insert); }));

    // A refreshed token reaches the joined channel, which keeps delivering.
    test::finish(live.auth.refreshSession());
    realtime.setAuth(live.auth.accessToken());
    const auto removed = test::backendCall("DELETE", u"/rest/v1/tasks?id=eq."_s + taskId, user.accessToken);
    ASSERT_LT(removed.status, 300) << removed.body.constData();
    ASSERT_TRUE(waitUntil([&] { return findChange(RealtimeChangeType::delete_); }));
    EXPECT_EQ(channel->status(), RealtimeChannelStatus::subscribed);
}

TEST(RealtimeLive, PresenceJoinAndLeaveArrive) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    const test::BackendUser ann = test::createBackendUser();
    const test::BackendUser bob = test::createBackendUser();
    // Presence on a task is shared among those who may read it: teammates.
    const QString workspace = test::createBackendWorkspace(ann);
    test::addBackendMember(ann, workspace, bob);
    const auto created = [&](const QString& table, const QJsonObject& row) {
        const test::BackendReply reply =
            test::backendCall("POST", u"/rest/v1/"_s + table, ann.accessToken, QJsonDocument(row).toJson(),
                              {{"Prefer", "return=representation"}});
        EXPECT_EQ(reply.status, 201) << reply.body.constData();
        return reply.json().toArray().at(0).toObject().value("id"_L1).toString();
    };
    const QString project = created(u"projects"_s, {{u"workspace_id"_s, workspace}, {u"name"_s, u"Shared"_s}});
    const QString task = created(u"tasks"_s, {{u"project_id"_s, project}, {u"title"_s, u"Open together"_s}});
    const QString name = u"presence:task:"_s + task.toLower();
    const QString annKey = ann.id.toUpper();

    auto annSide = std::make_unique<RealtimeClient>(localConfig(), Clock::system());
    annSide->setAuth(ann.accessToken);
    RealtimeChannel* annChannel = annSide->channel(name, RealtimeChannelConfig{.presenceKey = annKey});
    test::finish(annChannel->subscribe());
    test::finish(annChannel->track(QJsonObject{{u"userId"_s, annKey}, {u"fullName"_s, u"Ann"_s}}));

    RealtimeClient bobSide(localConfig(), Clock::system());
    bobSide.setAuth(bob.accessToken);
    RealtimeChannel* bobChannel = bobSide.channel(name, RealtimeChannelConfig{.presenceKey = bob.id.toUpper()});
    QList<RealtimePresenceDiff> diffs;
    QObject::connect(bobChannel, &RealtimeChannel::presenceDiff, [&](const RealtimePresenceDiff& d) { diffs.append(d); });
    test::finish(bobChannel->subscribe());

    ASSERT_TRUE(waitUntil([&] { return bobChannel->presenceState().contains(annKey); }));
    const QList<QJsonObject> metas = bobChannel->presenceState().value(annKey);
    ASSERT_FALSE(metas.isEmpty());
    EXPECT_EQ(metas[0].value("fullName"_L1).toString(), u"Ann"_s);
    EXPECT_TRUE(std::any_of(diffs.begin(), diffs.end(), [&](const auto& d) { return d.joins.contains(annKey); }));

    annSide.reset();  // Ann's connection goes away: she leaves
    ASSERT_TRUE(waitUntil([&] { return !bobChannel->presenceState().contains(annKey); }));
    EXPECT_TRUE(std::any_of(diffs.begin(), diffs.end(), [&](const auto& d) { return d.leaves.contains(annKey); }));
}

}  // namespace
}  // namespace velmora
