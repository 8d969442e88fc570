// The session store following a real auth service: the order of session events, a second
// start, profile writes, sign-out's clean-up, and an e-mail reaching the outbox.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/email_service.h"
#include "app/session_store.h"
#include "app/spotlight_index.h"
#include "backend/app_error.h"
#include "backend/async_test_support.h"
#include "backend/functions_invoker.h"
#include "backend/http_transport.h"
#include "backend/session_storage.h"
#include "backend/supabase_client.h"
#include "bridge/widget_bridge.h"
#include "platform/testing/recording_search_index.h"
#include "stores/my_workspaces.h"
#include "stores/snapshot_cache.h"
#include "support/local_backend.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

bool spinUntil(const std::function<bool()>& done) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.hasExpired(10'000)) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// The widget credentials' keychain, counting the writes that reach it.
class CountingStorage final : public SessionStorage {
public:
    QCoro::Task<std::optional<QByteArray>> load(QString key) override { co_return inner.peek(key); }
    QCoro::Task<void> save(QString key, QByteArray value) override {
        ++saves;
        inner.put(key, std::move(value));
        co_return;
    }
    QCoro::Task<void> remove(QString key) override { co_await inner.remove(key); }
    InMemorySessionStorage inner;
    int saves = 0;
};

struct LiveSession : ::testing::Test {
    QTemporaryDir dir;
    std::optional<SupabaseClient> client;
    CountingStorage bridgeStorage;
    WidgetBridge bridge{bridgeStorage};
    testing::RecordingSearchIndex sink;
    SpotlightIndex spotlight{sink};
    SnapshotCache snapshots{dir.filePath(u"Snapshots"_s)};
    MyWorkspaces workspaces{&snapshots};
    std::unique_ptr<SessionStore> store;
    test::BackendUser user;

    void SetUp() override {
        VELMORA_REQUIRE_LOCAL_BACKEND();
        const auto backend = test::localBackend();
        client.emplace(BackendConfig{QUrl(backend->url), backend->anonKey}, std::make_shared<NetworkTransport>());
        client->setSessionStorage(std::make_shared<InMemorySessionStorage>());
        store = std::make_unique<SessionStore>(*client, SessionStore::Services{.widgetBridge = &bridge,
                                                                               .spotlight = &spotlight,
                                                                               .snapshots = &snapshots,
                                                                               .workspaces = &workspaces});
        user = test::createBackendUser();
    }

    std::optional<WidgetBridge::Credentials> credentials() { return test::finish(bridge.readCredentials()); }
    QUuid userId() const { return QUuid::fromString(user.id); }
    bool signedInWithProfile() const {
        return store->phase() == SessionStore::Phase::signedIn(userId()) && store->profile() && store->profile()->id == userId();
    }
};

TEST_F(LiveSession, EventsSignInRefreshRestartAndSignOut) {
    // Nothing kept: straight to signed out, credentials removed.
    bridgeStorage.inner.put(WidgetBridge::credentialsKey, "stale");
    EXPECT_EQ(store->phase(), SessionStore::Phase::loading());
    store->start();
    ASSERT_TRUE(spinUntil([&] { return store->phase() == SessionStore::Phase::signedOut(); }));
    ASSERT_TRUE(spinUntil([&] { return !bridgeStorage.inner.peek(WidgetBridge::credentialsKey); }));

    // Password sign-in: phase, credentials and profile follow from the signed-in event.
    test::finish(store->signIn(user.email, user.password));
    ASSERT_TRUE(spinUntil([&] { return signedInWithProfile(); }));
    auto shared = credentials();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->userId, userId());
    EXPECT_EQ(shared->accessToken, client->auth().currentSession()->accessToken);
    EXPECT_EQ(shared->supabaseURL, client->config().url.toString());
    EXPECT_EQ(shared->expiresAt, client->auth().currentSession()->expiryDate());

    // A token refresh rewrites the credentials.
    const AuthSession refreshed = test::finish(client->auth().refreshSession());
    ASSERT_TRUE(spinUntil([&] { return credentials() && credentials()->accessToken == refreshed.accessToken; }));

    // A second start begins again with the initial session; only the new follower handles events.
    ASSERT_TRUE(spinUntil([&] { return signedInWithProfile(); }));
    const quint64 firstTask = store->authTask();
    test::finish(bridge.clearCredentials());
    store->start();
    EXPECT_GT(store->authTask(), firstTask);
    ASSERT_TRUE(spinUntil([&] { return credentials().has_value(); }));
    ASSERT_TRUE(spinUntil([&] { return signedInWithProfile(); }));
    const int savesBefore = bridgeStorage.saves;
    const AuthSession again = test::finish(client->auth().refreshSession());
    // Within the same second the refreshed token can equal the last one: wait for the write.
    ASSERT_TRUE(spinUntil([&] { return bridgeStorage.saves > savesBefore; }));
    ASSERT_TRUE(spinUntil([&] { return credentials() && credentials()->accessToken == again.accessToken; }));
    test::drain();
    EXPECT_EQ(bridgeStorage.saves, savesBefore + 1) << "one follower, one write per event";

    // Sign-out: local state, caches, credentials and the search index all go.
    QDir().mkpath(snapshots.directory());
    QFile cached(QDir(snapshots.directory()).filePath(u"board.json"_s));
    ASSERT_TRUE(cached.open(QIODevice::WriteOnly));
    cached.close();
    workspaces.reset(userId());
    test::finish(store->signOut());
    EXPECT_EQ(store->phase(), SessionStore::Phase::signedOut());
    EXPECT_FALSE(store->profile());
    EXPECT_EQ(SessionStore::defaultBlockMinutes(), 30);
    EXPECT_TRUE(QDir(snapshots.directory()).isEmpty());
    EXPECT_FALSE(workspaces.scope());
    ASSERT_TRUE(spinUntil([&] { return !credentials(); }));
    ASSERT_TRUE(spinUntil([&] {
        return !sink.calls.empty() && std::holds_alternative<testing::RecordingSearchIndex::DeleteAllCall>(sink.calls.back());
    }));
}

TEST_F(LiveSession, ProfileWritesReachTheBackend) {
    store->start();
    test::finish(store->signIn(user.email, user.password));
    ASSERT_TRUE(spinUntil([&] { return signedInWithProfile(); }));

    test::finish(store->setDefaultBlockMinutes(600));
    EXPECT_EQ(store->profile()->defaultBlockMinutes, 480);
    EXPECT_EQ(SessionStore::defaultBlockMinutes(), 480);

    test::finish(store->updateProfile(u"Ann Live"_s, std::nullopt, u"she/her"_s));
    EXPECT_EQ(store->profile()->fullName, u"Ann Live"_s);
    EXPECT_FALSE(store->profile()->headline);
    EXPECT_EQ(store->profile()->pronouns, u"she/her"_s);

    test::finish(store->setCalendarVisibility(CalendarVisibility::details));
    EXPECT_EQ(store->profile()->calendarVisibility, CalendarVisibility::details);

    test::finish(store->markOnboarding(SessionStore::OnboardingFlag::tourCompleted));
    EXPECT_TRUE(store->profile()->onboardingTourCompleted);
    test::finish(store->markHintSeen(u"calendar.drag"_s));

    // The stored row is what a fresh load reads.
    test::finish(store->loadProfile(userId()));
    EXPECT_EQ(store->profile()->defaultBlockMinutes, 480);
    EXPECT_TRUE(store->profile()->onboardingTourCompleted);
}

TEST_F(LiveSession, NudgeEmailReachesTheOutbox) {
    store->start();
    test::finish(store->signIn(user.email, user.password));
    ASSERT_TRUE(spinUntil([&] { return signedInWithProfile(); }));

    FunctionsInvoker functions(*client);
    EmailService email(functions, WebConfig{u"https://web.example"_s, {}});
    const QString marker = u"Live nudge "_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const NudgeOutcome outcome{.task = NudgeOutcome::NudgedTask{QUuid::createUuid(), marker, TaskPriority::low, std::nullopt},
                               .nudgeCount = 2};
    test::finish(email.sendTaskNudge(outcome, {QUuid::createUuid(), u"teammate@example.com"_s, std::nullopt}));

    const QString outbox = QFileInfo(QStringLiteral(VELMORA_TEST_BACKEND_FILE)).dir().filePath(u"data/outbox/mail.jsonl"_s);
    QFile file(outbox);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << outbox.toStdString();
    std::optional<QJsonObject> sent;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject body = QJsonDocument::fromJson(line).object().value("body"_L1).toObject();
        if (body.value("data"_L1).toObject().value("task_title"_L1).toString() == marker) sent = body;
    }
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->value("templateId"_L1).toString(), u"velmora-task-nudge"_s);
    EXPECT_EQ(sent->value("to"_L1).toString(), u"teammate@example.com"_s);
    EXPECT_EQ(sent->value("data"_L1).toObject().value("nudge_count"_L1).toString(), u"2"_s);

    // Without a template the function refuses, and the refusal comes back as the app's error.
    EXPECT_THROW(test::finish(email.sendInvitation(Invitation{.workspaceId = QUuid::createUuid(), .email = u"x@example.com"_s},
                                                   u"W"_s, u"A"_s)),
                 AppError);
}

}  // namespace
}  // namespace velmora
