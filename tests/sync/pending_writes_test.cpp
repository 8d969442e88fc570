// The pending-writes service without a backend: which failures a write waits out, how long the
// retry waits, and when nothing may be queued or sent.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "backend/testing/fixed_access_token.h"
#include "backend/testing/recording_transport.h"
#include "foundation/clock.h"
#include "foundation/json_coding.h"
#include "repositories/repositories.h"
#include "stores/outbox.h"
#include "support/async_runner.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"
#include "sync/pending_writes_rig.h"

namespace velmora {
namespace {
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using Outcome = PendingWritesService::Outcome;

QUuid id(int n) { return QUuid(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'))); }

TEST(ReplayOutcome, OnlyADefiniteRefusalCountsAgainstAWrite) {
    const Mutation create = Mutation::createTask(QueuedTask{.id = id(1), .projectId = id(2), .title = u"T"_s});
    const Mutation block = Mutation::createBlock(id(3), id(1), id(4), QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc());
    const Mutation status = Mutation::setTaskStatus(id(1), TaskStatus::done);
    const QString duplicate = uR"(duplicate key value violates unique constraint "tasks_pkey")"_s;
    struct Case {
        const char* name;
        const Mutation& mutation;
        AppError error;
        Outcome outcome;
    };
    const std::vector<Case> cases{
        {"no connection", status, AppError::network(std::make_exception_ptr(std::runtime_error("refused"))), Outcome::stalled},
        {"cancelled", status, AppError::cancelled(), Outcome::stalled},
        {"signed out", status, AppError::notAuthenticated(), Outcome::stalled},
        {"401", status, AppError::server(u"JWT expired"_s, 401, u"PGRST301"_s), Outcome::stalled},
        {"expired token code", status, AppError::server(u"JWT expired"_s, std::nullopt, u"PGRST301"_s), Outcome::stalled},
        {"408", status, AppError::server(u"timeout"_s, 408), Outcome::stalled},
        {"429", status, AppError::server(u"slow down"_s, 429), Outcome::stalled},
        {"500", status, AppError::server(u"oops"_s, 500), Outcome::stalled},
        {"503", status, AppError::server(u"busy"_s, 503, u"PGRST003"_s), Outcome::stalled},
        {"row rule", status, AppError::server(u"violates row-level security"_s, 403, u"42501"_s), Outcome::refused},
        {"bad value", status, AppError::server(u"invalid input"_s, 400, u"22P02"_s), Outcome::refused},
        {"not found", status, AppError::notFound(), Outcome::refused},
        {"undecodable answer", status, AppError::decoding(std::make_exception_ptr(std::runtime_error("x"))), Outcome::refused},
        {"own task already there", create, AppError::server(duplicate, 409, u"23505"_s), Outcome::sent},
        {"own block already there", block, AppError::server(uR"(duplicate key value violates unique constraint "calendar_blocks_pkey")"_s, 409, u"23505"_s), Outcome::sent},
        {"another unique rule", create, AppError::server(uR"(duplicate key value violates unique constraint "tasks_slug_key")"_s, 409, u"23505"_s), Outcome::refused},
        {"a duplicate of a status write", status, AppError::server(duplicate, 409, u"23505"_s), Outcome::refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PendingWritesService::outcomeOf(c.mutation, c.error), c.outcome);
    }
}

TEST(ReplayOutcome, TheRetryWaitsTenSecondsDoublingUpToTwoMinutes) {
    const std::vector<std::pair<qint64, qint64>> cases{{0, 10}, {1, 10}, {2, 20}, {3, 40}, {4, 80}, {5, 120}, {6, 120}, {1000, 120}};
    for (const auto& [stalls, seconds] : cases) EXPECT_EQ(PendingWritesService::retryDelay(stalls).count(), seconds) << stalls;
}

struct PendingWritesTest : ::testing::Test {
    TestClock clock;
    ScopedClock scopedClock{clock};
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    SupabaseClient client{BackendConfig{QUrl(u"https://project.example.co"_s), u"anon.key"_s}, transport};
    test::PendingWritesRig app{client};
    Outbox& outbox = app.outbox;
    PendingWritesService& service = app.service;
    const std::exception_ptr offline = std::make_exception_ptr(AppError::network(std::make_exception_ptr(std::runtime_error("down"))));

    PendingWritesTest() {
        client.setAccessTokenProvider(std::make_shared<FixedAccessToken>());  // signed in as nobody
        Repositories::setCurrent(Repositories::on(client));
    }
    ~PendingWritesTest() override { Repositories::resetCurrent(); }
};

TEST_F(PendingWritesTest, OnlyAConnectionFailureOfABoundUserIsHeld) {
    const Mutation status = Mutation::setTaskStatus(id(1), TaskStatus::done);
    EXPECT_FALSE(test::finish(service.holdIfOffline(status, offline))) << "nobody's queue to keep it in";
    EXPECT_EQ(outbox.count(), 0);

    test::finish(service.bind(id(77)));
    EXPECT_EQ(service.userId(), id(77));
    EXPECT_TRUE(transport->requests().isEmpty()) << "not signed in as the bound user: no pass";
    for (const AppError& error : {AppError::server(u"refused"_s, 403, u"42501"_s), AppError::cancelled(), AppError::notAuthenticated()}) {
        EXPECT_FALSE(test::finish(service.holdIfOffline(status, std::make_exception_ptr(error))));
    }
    EXPECT_EQ(outbox.count(), 0);

    EXPECT_TRUE(test::finish(service.holdIfOffline(status, offline)));
    EXPECT_EQ(service.count(), 1);
    EXPECT_TRUE(service.hasRetry()) << "a refused connection reports no stall: the timer sends it";
    EXPECT_TRUE(test::finish(service.holdIfOffline(Mutation::setTaskStatus(id(1), TaskStatus::todo), offline)));
    EXPECT_EQ(service.count(), 1) << "the newer status replaced the older";

    // The timer runs out; the pass finds no signed-in user and sends nothing.
    clock.advance(10s);
    test::drain();
    EXPECT_FALSE(service.hasRetry());
    EXPECT_TRUE(transport->requests().isEmpty());
}

TEST_F(PendingWritesTest, UnbindingKeepsTheQueueAndStopsTheTimer) {
    test::finish(service.bind(id(77)));
    test::finish(service.holdIfOffline(Mutation::deleteBlock(id(3)), offline));
    ASSERT_TRUE(service.hasRetry());
    test::finish(service.bind(std::nullopt));
    EXPECT_FALSE(service.userId());
    EXPECT_FALSE(service.hasRetry());
    EXPECT_EQ(outbox.count(), 1) << "the queue waits for its user";
    EXPECT_FALSE(test::finish(service.holdIfOffline(Mutation::deleteBlock(id(4)), offline)));

    test::finish(service.bind(id(77)));
    EXPECT_EQ(service.count(), 1);
    test::finish(service.settle(id(9), clock.now()));
    EXPECT_EQ(service.count(), 1);
}

// A client signed in as `user`: the replay only runs for the bound user.
void signIn(SupabaseClient& client, const QUuid& user) {
    auto token = std::make_shared<FixedAccessToken>();
    const QByteArray payload = QJsonDocument(QJsonObject{{u"sub"_s, user.toString(QUuid::WithoutBraces)}}).toJson(QJsonDocument::Compact);
    token->token = u"h."_s + QString::fromLatin1(payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) + u".s"_s;
    client.setAccessTokenProvider(token);
}

QByteArray deletedRow(const QUuid& block) { return u"[{\"id\":\"%1\"}]"_s.arg(block.toString(QUuid::WithoutBraces)).toUtf8(); }

struct ReplayTest : PendingWritesTest {
    const QUuid user = id(77);
    ReplayTest() {
        signIn(client, user);
        app.path.setBackendHost(u"127.0.0.1"_s);  // up until the test takes it down
    }
    void dropConnection() { transport->enqueueFailure(TransportError(TransportError::Kind::other, u"offline"_s)); }
    void refuse() { transport->enqueue(403, R"({"code":"42501","message":"row-level security"})"); }
    qsizetype sent() const { return transport->requests().size(); }
};

TEST_F(ReplayTest, AStalledPassWaitsLongerEachTimeUntilTheNetworkImproves) {
    outbox.setScope(user);
    for (int n = 1; n <= 3; ++n) outbox.enqueue(Mutation::deleteBlock(id(n)));
    transport->enqueue(200, deletedRow(id(1)));
    dropConnection();
    test::finish(service.bind(user));
    EXPECT_EQ(sent(), 2);
    EXPECT_EQ(service.count(), 2) << "the first went, the second stalled, the third waits behind it";
    EXPECT_EQ(outbox.writes().first().mutation, Mutation::deleteBlock(id(2)));
    EXPECT_EQ(outbox.writes().first().attempts, 0) << "a stall is not a refusal";
    EXPECT_EQ(service.consecutiveStalls(), 1);

    for (const int seconds : {10, 20, 40, 80, 120, 120}) {
        SCOPED_TRACE(seconds);
        const qsizetype before = sent();
        dropConnection();
        clock.advance(std::chrono::seconds(seconds - 1));
        test::drain();
        EXPECT_EQ(sent(), before) << "too early";
        clock.advance(1s);
        test::drain();
        EXPECT_EQ(sent(), before + 1);
        EXPECT_TRUE(service.hasRetry());
    }
    EXPECT_EQ(service.consecutiveStalls(), 7);

    // Offline: the timer's pass stops at once and arms nothing more.
    app.monitor.applyPath(false);
    clock.advance(120s);
    test::drain();
    EXPECT_FALSE(service.hasRetry());
    EXPECT_EQ(service.consecutiveStalls(), 7);

    // Back online: the stall count starts over, so the next stall waits ten seconds.
    dropConnection();
    app.monitor.applyPath(true);
    test::drain();
    EXPECT_EQ(service.consecutiveStalls(), 1);
    const qsizetype before = sent();
    transport->enqueue(200, deletedRow(id(2)));
    transport->enqueue(200, deletedRow(id(3)));
    clock.advance(10s);
    test::drain();
    EXPECT_EQ(sent(), before + 2);
    EXPECT_EQ(service.count(), 0);
    EXPECT_EQ(service.consecutiveStalls(), 0);
    EXPECT_FALSE(service.hasRetry());
}

TEST_F(ReplayTest, TheThirdRefusalDropsAWriteEvenAcrossARestartAndLaterWritesStillGo) {
    QTemporaryDir folder;
    const Mutation refused = Mutation::deleteBlock(id(1));
    {
        test::PendingWritesRig first{client, folder.path(), u"127.0.0.1"_s};
        first.outbox.setScope(user);
        first.outbox.enqueue(refused);
        first.outbox.enqueue(Mutation::deleteBlock(id(2)));
        refuse();
        dropConnection();
        test::finish(first.service.bind(user));
        EXPECT_EQ(first.service.count(), 2);
        test::finish(first.service.bind(std::nullopt));
    }
    // The app starts again: the refusal was kept with the queue.
    test::PendingWritesRig again{client, folder.path(), u"127.0.0.1"_s};
    again.outbox.setScope(user);
    ASSERT_EQ(again.outbox.writes().size(), 2);
    EXPECT_EQ(again.outbox.writes().first().attempts, 1);

    refuse();
    transport->enqueue(200, deletedRow(id(2)));
    test::finish(again.service.bind(user));
    EXPECT_EQ(again.service.count(), 1);
    EXPECT_EQ(again.outbox.writes().first().attempts, 2);

    again.outbox.enqueue(Mutation::deleteBlock(id(3)));
    refuse();
    transport->enqueue(200, deletedRow(id(3)));
    test::LogCapture log(u"com.velmora.mac.outbox"_s);
    const Repositories repositories = Repositories::current();
    const qsizetype before = sent();
    test::finish(again.service.replay(repositories.task, repositories.calendar));
    EXPECT_EQ(sent(), before + 2) << "the write after the dropped one still went";
    EXPECT_EQ(again.service.count(), 0);
    EXPECT_TRUE(again.outbox.writes().isEmpty());
    EXPECT_EQ(log.lines(), QStringList{u"dropping a queued change after 3 refusals"_s});
    EXPECT_EQ(again.service.consecutiveStalls(), 0);
}

TEST_F(ReplayTest, AHeldWriteAndASettledStatusAreOnDiskBeforeTheServiceAnswers) {
    QTemporaryDir folder;
    test::PendingWritesRig onDisk{client, folder.path(), u"127.0.0.1"_s};
    test::finish(onDisk.service.bind(user));
    const auto stored = [&] {
        QFile file(onDisk.outbox.fileUrl());
        return file.open(QIODevice::ReadOnly) ? decodeJsonBytes<QList<PendingWrite>>(file.readAll()) : QList<PendingWrite>();
    };
    ASSERT_TRUE(test::finish(onDisk.service.holdIfOffline(Mutation::setTaskStatus(id(1), TaskStatus::done), offline)));
    EXPECT_EQ(stored(), onDisk.outbox.writes());
    ASSERT_EQ(stored().size(), 1);

    // A newer status reached the backend: the queued one must never follow it, even after a crash.
    test::finish(onDisk.service.settle(id(1), clock.now()));
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(onDisk.service.count(), 0);
}

}  // namespace
}  // namespace velmora
