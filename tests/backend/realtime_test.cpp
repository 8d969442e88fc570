#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrlQuery>

#include <functional>

#include <gtest/gtest.h>

#include "backend/async_test_support.h"
#include "backend/fake_realtime_socket.h"
#include "backend/realtime_client.h"
#include "foundation/clock.h"
#include "support/test_support.h"

namespace velmora {
namespace {
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using test::drain;
using test::FakeSocket;

struct RealtimeFixture : ::testing::Test {
    TestClock clock;
    QList<QPointer<FakeSocket>> sockets;
    RealtimeClient client{BackendConfig{QUrl(u"https://project.example.co"_s), u"anon.key"_s}, clock, RealtimeOptions{},
                          [this] {
                              auto socket = std::make_unique<FakeSocket>();
                              sockets.append(socket.get());
                              return socket;
                          }};

    FakeSocket& socket() { return *sockets.back(); }

    // Replies to the latest join on `topic` with the server's usual answer.
    void acceptJoin(const QString& topic, QJsonArray postgresChanges = {}) {
        const RealtimeMessage join = socket().sentWith(u"phx_join"_s).back();
        ASSERT_EQ(join.topic, topic);
        QJsonArray withIds;
        qint64 id = 1000;
        for (const QJsonValue& entry : postgresChanges) {
            QJsonObject o = entry.toObject();
            o.insert(u"id"_s, ++id);
            withIds.append(o);
        }
        socket().serverSends({join.joinRef, join.ref, topic, u"phx_reply"_s,
                              QJsonObject{{u"status"_s, u"ok"_s}, {u"response"_s, QJsonObject{{u"postgres_changes"_s, withIds}}}}});
        drain();
    }

    // Refuses the latest join, as the server does while it cannot take one.
    void refuseLatestJoin(const QString& reason = u"RealtimeRestarting"_s) {
        const RealtimeMessage join = socket().sentWith(u"phx_join"_s).back();
        socket().serverSends({join.joinRef, join.ref, join.topic, u"phx_reply"_s,
                              QJsonObject{{u"status"_s, u"error"_s}, {u"response"_s, QJsonObject{{u"reason"_s, reason}}}}});
        drain();
    }

    // Accepts the latest join on `topic` for exactly the tables it asked for.
    void acceptLatestJoin(const QString& topic) {
        acceptJoin(topic, socket().sentWith(u"phx_join"_s).back().payload.value("config"_L1).toObject().value("postgres_changes"_L1).toArray());
    }

    // A channel on "tasks" and "projects", subscribed.
    RealtimeChannel* subscribedChannel(std::shared_ptr<test::Outcome<void>>* outcome = nullptr) {
        RealtimeChannel* channel = client.channel(u"velmora:workspace"_s);
        channel->onPostgresChanges({.table = u"tasks"_s}).onPostgresChanges({.table = u"projects"_s});
        auto subscribing = test::start(channel->subscribe());
        socket().serverOpens();
        drain();
        acceptLatestJoin(u"realtime:velmora:workspace"_s);
        if (outcome) *outcome = subscribing;
        return channel;
    }
};

TEST(RealtimeMessageTest, EncodesAndDecodesVersionTwoFrames) {
    const RealtimeMessage join{u"1"_s, u"1"_s, u"realtime:x"_s, u"phx_join"_s, QJsonObject{{u"a"_s, 1}}};
    EXPECT_EQ(join.encode(), uR"(["1","1","realtime:x","phx_join",{"a":1}])"_s);
    EXPECT_EQ(RealtimeMessage::decode(join.encode()), join);
    const RealtimeMessage heartbeat{std::nullopt, u"7"_s, u"phoenix"_s, u"heartbeat"_s, {}};
    EXPECT_EQ(heartbeat.encode(), uR"([null,"7","phoenix","heartbeat",{}])"_s);

    struct Case {
        QString text;
        bool valid;
    };
    const std::vector<Case> cases{
        {uR"([null,null,"realtime:x","postgres_changes",{"ids":[1]}])"_s, true},
        {uR"([1,2,"realtime:x","phx_reply",{}])"_s, true},  // numeric refs read as text
        {uR"({"topic":"realtime:x","event":"phx_reply","payload":{},"ref":"1"})"_s, false},
        {uR"([null,null,"realtime:x","phx_reply"])"_s, false},
        {uR"([null,null,"realtime:x","phx_reply",[1]])"_s, false},
        {u"not json"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(RealtimeMessage::decode(c.text).has_value(), c.valid);
    }
}

TEST(RealtimeMessageTest, RowChangesCarryTheRowsOfTheirKind) {
    struct Case {
        const char* payload;
        std::optional<RealtimeChangeType> type;
        QJsonObject record;
        QJsonObject oldRecord;
    };
    const std::vector<Case> cases{
        {R"({"ids":[5],"data":{"type":"INSERT","schema":"public","table":"tasks","record":{"id":"a"},"old_record":{},"commit_timestamp":"2025-03-01T09:30:00.250Z"}})",
         RealtimeChangeType::insert, test::jsonObject(R"({"id":"a"})"), {}},
        {R"({"ids":[5],"data":{"type":"UPDATE","schema":"public","table":"tasks","record":{"id":"a","t":2},"old_record":{"id":"a","t":1}}})",
         RealtimeChangeType::update, test::jsonObject(R"({"id":"a","t":2})"), test::jsonObject(R"({"id":"a","t":1})")},
        {R"({"ids":[5],"data":{"type":"DELETE","schema":"public","table":"tasks","record":null,"old_record":{"id":"a"}}})",
         RealtimeChangeType::delete_, {}, test::jsonObject(R"({"id":"a"})")},
        {R"({"ids":[5],"data":{"type":"TRUNCATE","schema":"public","table":"tasks"}})", std::nullopt, {}, {}},
        {R"({"ids":[5]})", std::nullopt, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        const auto change = RealtimeChange::fromPayload(test::jsonObject(c.payload));
        ASSERT_EQ(change.has_value(), c.type.has_value());
        if (!change) continue;
        EXPECT_EQ(change->type, *c.type);
        EXPECT_EQ(change->table, u"tasks"_s);
        EXPECT_EQ(change->record, c.record);
        EXPECT_EQ(change->oldRecord, c.oldRecord);
        EXPECT_EQ(change->bindingIds, QList<qint64>{5});
    }
    const auto stamped = RealtimeChange::fromPayload(test::jsonObject(cases[0].payload));
    EXPECT_EQ(stamped->commitTimestamp, QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0, 250), Qt::UTC));
}

TEST(RealtimeMessageTest, PresenceDiffsJoinAndLeaveByRef) {
    RealtimePresenceState state = presenceStateFromJson(
        test::jsonObject(R"({"u1":{"metas":[{"phx_ref":"a","name":"Ada"}]},"u2":{"metas":[{"phx_ref":"b"},{"phx_ref":"c"}]}})"));
    applyPresenceDiff(state, RealtimePresenceDiff{
                                 presenceStateFromJson(test::jsonObject(R"({"u3":{"metas":[{"phx_ref":"d"}]},"u1":{"metas":[{"phx_ref":"a","name":"Ada L"}]}})")),
                                 presenceStateFromJson(test::jsonObject(R"({"u2":{"metas":[{"phx_ref":"b"}]},"u9":{"metas":[{"phx_ref":"z"}]}})")),
                             });
    EXPECT_EQ(state.size(), 3);
    ASSERT_EQ(state.value(u"u1"_s).size(), 1);
    EXPECT_EQ(state.value(u"u1"_s)[0].value("name"_L1).toString(), u"Ada L"_s);
    ASSERT_EQ(state.value(u"u2"_s).size(), 1);
    EXPECT_EQ(state.value(u"u2"_s)[0].value("phx_ref"_L1).toString(), u"c"_s);
    EXPECT_TRUE(state.contains(u"u3"_s));

    applyPresenceDiff(state, {{}, presenceStateFromJson(test::jsonObject(R"({"u2":{"metas":[{"phx_ref":"c"}]}})"))});
    EXPECT_FALSE(state.contains(u"u2"_s)) << "a key without connections is gone";
}

TEST_F(RealtimeFixture, SubscribeConnectsAndJoinsWithTheTablesAndToken) {
    client.setAuth(u"user.jwt"_s);
    RealtimeChannel* channel = client.channel(u"velmora:workspace"_s);
    channel->onPostgresChanges({.table = u"tasks"_s}).onPostgresChanges({.table = u"projects"_s});
    EXPECT_TRUE(sockets.isEmpty()) << "no connection before the first subscription";

    auto subscribing = test::start(channel->subscribe());
    ASSERT_EQ(sockets.size(), 1);
    EXPECT_EQ(client.status(), RealtimeConnectionStatus::connecting);
    EXPECT_EQ(socket().url.toString(), u"wss://project.example.co/realtime/v1/websocket?apikey=anon.key&vsn=2.0.0"_s);
    EXPECT_EQ(channel->status(), RealtimeChannelStatus::subscribing);

    socket().serverOpens();
    drain();
    ASSERT_EQ(socket().sent.size(), 1);
    const RealtimeMessage join = socket().sent[0];
    EXPECT_EQ(join.topic, u"realtime:velmora:workspace"_s);
    EXPECT_EQ(join.event, u"phx_join"_s);
    EXPECT_EQ(join.joinRef, join.ref);
    EXPECT_EQ(join.payload, test::jsonObject(R"({
        "config": {"broadcast": {"ack": false, "self": false}, "presence": {"enabled": false, "key": ""},
                   "postgres_changes": [{"event": "*", "schema": "public", "table": "tasks"},
                                        {"event": "*", "schema": "public", "table": "projects"}],
                   "private": false},
        "access_token": "user.jwt"})"));

    acceptLatestJoin(join.topic);
    EXPECT_EQ(channel->status(), RealtimeChannelStatus::subscribed);
    EXPECT_TRUE(subscribing->done);
    EXPECT_FALSE(subscribing->error);
}

TEST_F(RealtimeFixture, RowChangesArriveAsSignalsAndPerTableStreams) {
    RealtimeChannel* channel = subscribedChannel();
    QList<RealtimeChange> spy;
    QObject::connect(channel, &RealtimeChannel::postgresChange, [&](const RealtimeChange& c) { spy.append(c); });
    AsyncStream<RealtimeChange> tasks = channel->postgresChanges(u"tasks"_s);
    const QString joinRef = *socket().sentWith(u"phx_join"_s).back().joinRef;
    const auto change = [&](const char* table, const char* type, const char* id) {
        socket().serverSends({joinRef, std::nullopt, u"realtime:velmora:workspace"_s, u"postgres_changes"_s,
                              QJsonObject{{u"ids"_s, QJsonArray{1001}},
                                          {u"data"_s, QJsonObject{{u"type"_s, QString::fromLatin1(type)},
                                                                  {u"schema"_s, u"public"_s},
                                                                  {u"table"_s, QString::fromLatin1(table)},
                                                                  {u"record"_s, QJsonObject{{u"id"_s, QString::fromLatin1(id)}}},
                                                                  {u"old_record"_s, QJsonObject{{u"id"_s, QString::fromLatin1(id)}}}}}}});
    };
    change("tasks", "INSERT", "t1");
    change("projects", "UPDATE", "p1");
    change("tasks", "DELETE", "t2");
    // A frame from an earlier join of the topic is not ours any more.
    socket().serverSends({u"stale"_s, std::nullopt, u"realtime:velmora:workspace"_s, u"postgres_changes"_s,
                          test::jsonObject(R"({"ids":[1],"data":{"type":"INSERT","schema":"public","table":"tasks","record":{"id":"old"}}})")});

    ASSERT_EQ(spy.size(), 3);
    EXPECT_EQ(spy[1].table, u"projects"_s);
    const auto first = test::finish(tasks.next());
    const auto second = test::finish(tasks.next());
    EXPECT_EQ(first->type, RealtimeChangeType::insert);
    EXPECT_EQ(first->record.value("id"_L1).toString(), u"t1"_s);
    EXPECT_TRUE(first->oldRecord.isEmpty());
    EXPECT_EQ(second->type, RealtimeChangeType::delete_);
    EXPECT_TRUE(second->record.isEmpty());
    EXPECT_EQ(second->oldRecord.value("id"_L1).toString(), u"t2"_s);
    EXPECT_FALSE(tasks.hasQueued());
}

TEST_F(RealtimeFixture, HeartbeatsAndReconnectAfterASilentServer) {
    RealtimeChannel* channel = subscribedChannel();
    socket().sent.clear();
    socket().answersHeartbeats = false;

    clock.advance(25s);
    ASSERT_EQ(socket().sentWith(u"heartbeat"_s).size(), 1);
    const RealtimeMessage beat = socket().sentWith(u"heartbeat"_s)[0];
    EXPECT_EQ(beat.topic, u"phoenix"_s);
    EXPECT_FALSE(beat.joinRef);
    socket().serverSends({std::nullopt, beat.ref, u"phoenix"_s, u"phx_reply"_s, test::jsonObject(R"({"status":"ok","response":{}})")});

    clock.advance(25s);
    EXPECT_EQ(socket().sentWith(u"heartbeat"_s).size(), 2);
    EXPECT_EQ(client.status(), RealtimeConnectionStatus::connected);

    // The second heartbeat goes unanswered: at the third the connection counts as dead.
    clock.advance(25s);
    drain();
    EXPECT_EQ(client.status(), RealtimeConnectionStatus::disconnected);
    EXPECT_EQ(channel->status(), RealtimeChannelStatus::channelError);
    EXPECT_EQ(sockets.size(), 1);

    clock.advance(6s);
    EXPECT_EQ(sockets.size(), 1);
    clock.advance(1s);  // the reconnect delay is 7 s
    ASSERT_EQ(sockets.size(), 2);
    socket().serverOpens();
    drain();
    ASSERT_EQ(socket().sentWith(u"phx_join"_s).size(), 1) << "the channel rejoins on the new connection";
    acceptLatestJoin(u"realtime:velmora:workspace"_s);
    EXPECT_EQ(channel->status(), RealtimeChannelStatus::subscribed);
}

// Replays what the hosted server answers while it cannot take a join yet.
TEST_F(RealtimeFixture, RefusedJoinsAreTriedAgainWithBackOffUntilJoined) {
    const QStringList reasons{
        u"RealtimeRestarting: Realtime is restarting"_s,
        u"InitializingProjectConnection: Realtime was unable to connect to the project database"_s,
        u"ClientJoinRateLimitReached: Too many joins per second"_s,
        u"InvalidJWTToken: Token has expired 3 seconds ago"_s,
        u"ConnectionInitializing: Database is initializing connection"_s,
    };
    const std::vector<std::chrono::milliseconds> pauses{1s, 2s, 5s, 10s, 10s};
    RealtimeChannel* channel = client.channel(u"velmora:workspace"_s);
    auto subscribing = test::start(channel->subscribe());
    socket().serverOpens();
    drain();
    for (qsizetype i = 0; i < reasons.size(); ++i) {
        SCOPED_TRACE(reasons[i].toStdString());
        ASSERT_EQ(socket().sentWith(u"phx_join"_s).size(), i + 1);
        refuseLatestJoin(reasons[i]);
        EXPECT_EQ(channel->status(), RealtimeChannelStatus::channelError);
        if (i == 0) {
            ASSERT_TRUE(subscribing->done) << "the caller hears of the first refusal";
            try {
                std::rethrow_exception(subscribing->error);
            } catch (const RealtimeError& e) {
                EXPECT_EQ(e.kind(), RealtimeError::Kind::refused);
            }
        }
        clock.advance(pauses[size_t(i)] - 1ms);
        drain();
        EXPECT_EQ(socket().sentWith(u"phx_join"_s).size(), i + 1);
        clock.advance(1ms);
        drain();
        EXPECT_EQ(socket().sentWith(u"phx_join"_s).size(), i + 2);
        EXPECT_EQ(channel->status(), RealtimeChannelStatus::subscribing);
    }
    acceptLatestJoin(channel->topic());
    EXPECT_EQ(channel->status(), RealtimeChannelStatus::subscribed);

    // A later refusal starts the pauses from the beginning again.
    socket().serverCloses();
    clock.advance(7s);
    socket().serverOpens();
    drain();
    refuseLatestJoin();
    clock.advance(1s);
    drain();
    EXPECT_EQ(socket().sentWith(u"phx_join"_s).size(), 2);
}

TEST_F(RealtimeFixture, UnansweredJoinIsLeftAndTriedAgain) {
    RealtimeChannel* channel = client.channel(u"quiet"_s);
    auto subscribing = test::start(channel->subscribe());
    socket().serverOpens();
    drain();
    const std::vector<std::chrono::milliseconds> pauses{1s, 2s, 5s, 10s, 10s, 10s};
    for (size_t i = 0; i < pauses.size(); ++i) {
        SCOPED_TRACE(i);
        const RealtimeMessage join = socket().sentWith(u"phx_join"_s).back();
        clock.advance(10s);  // the push timeout
        drain();
        EXPECT_EQ(channel->status(), RealtimeChannelStatus::timedOut);
        ASSERT_FALSE(socket().sentWith(u"phx_leave"_s).isEmpty());
        EXPECT_EQ(socket().sentWith(u"phx_leave"_s).back().joinRef, join.joinRef) << "the late join is left";
        // The server closes the join we left; the channel goes on.
        socket().serverSends({join.joinRef, std::nullopt, join.topic, u"phx_close"_s, {}});
        EXPECT_EQ(channel->status(), RealtimeChannelStatus::timedOut);
        clock.advance(pauses[i]);
        drain();
        EXPECT_EQ(socket().sentWith(u"phx_join"_s).size(), qsizetype(i) + 2);
    }
    ASSERT_TRUE(subscribing->done);
    try {
        std::rethrow_exception(subscribing->error);
    } catch (const RealtimeError& e) {
        EXPECT_EQ(e.kind(), RealtimeError::Kind::timedOut);
    }
    // A reply to an abandoned join changes nothing; the current one does.
    const RealtimeMessage first = socket().sentWith(u"phx_join"_s).front();
    socket().serverSends({first.joinRef, first.ref, first.topic, u"phx_reply"_s, test::jsonObject(R"({"status":"ok","response":{}})")});
    drain();
    EXPECT_EQ(channel->status(), RealtimeChannelStatus::subscribing);
    acceptLatestJoin(channel->topic());
    EXPECT_EQ(channel->status(), RealtimeChannelStatus::subscribed);
}

TEST_F(RealtimeFixture, ErroredChannelsRejoinWhenTheSocketReopens) {
    RealtimeChannel* channel = client.channel(u"velmora:workspace"_s);
    auto subscribing = test::start(channel->subscribe());
    socket().serverOpens();
    drain();
    refuseLatestJoin();
    ASSERT_EQ(channel->status(), RealtimeChannelStatus::channelError);

    socket().serverCloses();  // before the rejoin pause is over
    clock.advance(7s);
    ASSERT_EQ(sockets.size(), 2);
    EXPECT_TRUE(socket().sent.isEmpty()) << "nothing before the new socket is open";
    socket().serverOpens();
    drain();
    ASSERT_EQ(socket().sentWith(u"phx_join"_s).size(), 1);
    acceptLatestJoin(channel->topic());
    EXPECT_EQ(channel->status(), RealtimeChannelStatus::subscribed);

    // Leaving is what ends a channel: no rejoin after that.
    channel->unsubscribe();
    socket().serverCloses();
    clock.advance(7s);
    socket().serverOpens();
    drain();
    clock.advance(60s);
    drain();
    EXPECT_TRUE(socket().sentWith(u"phx_join"_s).isEmpty());
}

TEST_F(RealtimeFixture, JoinWaitsForTheTokenSource) {
    client.setAuth(u"expired.jwt"_s);
    client.setAccessTokenSource([this]() -> QCoro::Task<std::optional<QString>> {
        co_await clock.sleepFor(3s);  // the refresh
        co_return u"fresh.jwt"_s;
    });
    RealtimeChannel* channel = client.channel(u"velmora:workspace"_s);
    auto subscribing = test::start(channel->subscribe());
    socket().serverOpens();
    drain();
    EXPECT_TRUE(socket().sentWith(u"phx_join"_s).isEmpty()) << "no join with the expired token";
    clock.advance(3s);
    drain();
    ASSERT_EQ(socket().sentWith(u"phx_join"_s).size(), 1);
    EXPECT_EQ(socket().sentWith(u"phx_join"_s)[0].payload.value("access_token"_L1).toString(), u"fresh.jwt"_s);
    EXPECT_EQ(client.accessToken(), u"fresh.jwt"_s);
    acceptJoin(channel->topic());
    EXPECT_TRUE(subscribing->done);
}

TEST_F(RealtimeFixture, SystemErrorThenOkKeepsTheChannelWorking) {
    client.setAuth(u"t1"_s);
    RealtimeChannel* channel = subscribedChannel();
    const QString joinRef = *socket().sentWith(u"phx_join"_s).back().joinRef;
    const auto system = [&](const char* status, const char* message) {
        socket().serverSends({joinRef, std::nullopt, channel->topic(), u"system"_s,
                              QJsonObject{{u"channel"_s, u"velmora:workspace"_s},
                                          {u"extension"_s, u"postgres_changes"_s},
                                          {u"message"_s, QString::fromLatin1(message)},
                                          {u"status"_s, QString::fromLatin1(status)}}});
        drain();
    };
    QList<RealtimeChannelStatus> statuses;
    QObject watching;  // goes before `statuses` does
    QObject::connect(channel, &RealtimeChannel::statusChanged, &watching, [&](RealtimeChannelStatus s) { statuses.append(s); });
    system("error", "{:error, \"Unable to subscribe to changes with given parameters\"}");
    EXPECT_EQ(channel->status(), RealtimeChannelStatus::subscribed);

    // The token still reaches the channel after a refresh, and presence still works.
    socket().sent.clear();
    client.setAuth(u"t2"_s);
    ASSERT_EQ(socket().sentWith(u"access_token"_s).size(), 1);
    EXPECT_EQ(socket().sentWith(u"access_token"_s)[0].payload, test::jsonObject(R"({"access_token":"t2"})"));
    auto tracking = test::start(channel->track(test::jsonObject(R"({"userId":"U"})")));
    ASSERT_EQ(socket().sentWith(u"presence"_s).size(), 1);
    const RealtimeMessage track = socket().sentWith(u"presence"_s)[0];
    socket().serverSends({joinRef, track.ref, channel->topic(), u"phx_reply"_s, test::jsonObject(R"({"status":"ok"})")});
    drain();
    EXPECT_TRUE(tracking->done);
    EXPECT_FALSE(tracking->error);

    system("ok", "Subscribed to PostgreSQL");
    EXPECT_EQ(channel->status(), RealtimeChannelStatus::subscribed);
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(RealtimeFixture, JoinAsksForPresenceOnlyWhenTheChannelUsesIt) {
    struct Case {
        const char* name;
        std::function<RealtimeChannel*()> make;
        bool enabled;
    };
    const std::vector<Case> cases{
        {"row changes only", [&] { return client.channel(u"feed"_s); }, false},
        {"a presence key", [&] { return client.channel(u"keyed"_s, RealtimeChannelConfig{.presenceKey = u"U"_s}); }, true},
        {"a state tracked before the join",
         [&] {
             RealtimeChannel* c = client.channel(u"tracked"_s);
             test::start(c->track(test::jsonObject(R"({"userId":"U"})")));
             return c;
         },
         true},
        {"someone follows who is here",
         [&] {
             RealtimeChannel* c = client.channel(u"watched"_s);
             QObject::connect(c, &RealtimeChannel::presenceSynced, c, [] {});
             return c;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RealtimeChannel* channel = c.make();
        auto subscribing = test::start(channel->subscribe());
        if (client.status() == RealtimeConnectionStatus::connecting) socket().serverOpens();
        drain();
        const RealtimeMessage join = socket().sentWith(u"phx_join"_s).back();
        ASSERT_EQ(join.topic, channel->topic());
        EXPECT_EQ(join.payload.value("config"_L1).toObject().value("presence"_L1).toObject().value("enabled"_L1).toBool(),
                  c.enabled);
        acceptJoin(channel->topic());
    }
}

TEST_F(RealtimeFixture, JoinReplyThatDisagreesOnTablesIsAnError) {
    RealtimeChannel* channel = client.channel(u"velmora:workspace"_s);
    channel->onPostgresChanges({.table = u"tasks"_s});
    auto subscribing = test::start(channel->subscribe());
    socket().serverOpens();
    drain();
    acceptJoin(u"realtime:velmora:workspace"_s, QJsonArray{test::jsonObject(R"({"event":"*","schema":"public","table":"notes"})")});
    EXPECT_EQ(channel->status(), RealtimeChannelStatus::channelError);
    EXPECT_EQ(socket().sentWith(u"phx_leave"_s).size(), 1);
    EXPECT_TRUE(subscribing->error);
}

TEST_F(RealtimeFixture, FreshTokenGoesToJoinedChannels) {
    client.setAuth(u"t1"_s);
    RealtimeChannel* joined = subscribedChannel();
    client.channel(u"idle"_s);  // made, never subscribed
    socket().sent.clear();

    client.setAuth(u"t2"_s);
    ASSERT_EQ(socket().sent.size(), 1);
    EXPECT_EQ(socket().sent[0].topic, joined->topic());
    EXPECT_EQ(socket().sent[0].event, u"access_token"_s);
    EXPECT_EQ(socket().sent[0].payload, test::jsonObject(R"({"access_token":"t2"})"));

    client.setAuth(u"t2"_s);  // unchanged: nothing to send
    client.setAuth(std::nullopt);  // signed out: back to the anonymous key
    ASSERT_EQ(socket().sent.size(), 2);
    EXPECT_EQ(socket().sent[1].payload, test::jsonObject(R"({"access_token":"anon.key"})"));
}

TEST_F(RealtimeFixture, PresenceTrackJoinsAndLeaves) {
    RealtimeChannel* channel = client.channel(u"presence:task:abc"_s, RealtimeChannelConfig{.presenceKey = u"USER-1"_s});
    QList<RealtimePresenceDiff> diffs;
    QObject::connect(channel, &RealtimeChannel::presenceDiff, [&](const RealtimePresenceDiff& d) { diffs.append(d); });
    auto tracking = test::start(channel->track(test::jsonObject(R"({"userId":"USER-1","fullName":"Ada"})")));
    EXPECT_TRUE(tracking->done) << "before the join the state is only remembered";
    auto subscribing = test::start(channel->subscribe());
    socket().serverOpens();
    drain();
    EXPECT_EQ(socket().sentWith(u"phx_join"_s)[0].payload.value("config"_L1).toObject().value("presence"_L1).toObject().value("key"_L1).toString(), u"USER-1"_s);
    acceptJoin(u"realtime:presence:task:abc"_s);
    const auto tracks = socket().sentWith(u"presence"_s);
    ASSERT_EQ(tracks.size(), 1);
    EXPECT_EQ(tracks[0].payload,
              test::jsonObject(R"({"type":"presence","event":"track","payload":{"userId":"USER-1","fullName":"Ada"}})"));

    const QString joinRef = *socket().sentWith(u"phx_join"_s)[0].joinRef;
    socket().serverSends({joinRef, std::nullopt, channel->topic(), u"presence_state"_s,
                          test::jsonObject(R"({"USER-1":{"metas":[{"phx_ref":"r1","userId":"USER-1"}]}})")});
    socket().serverSends({joinRef, std::nullopt, channel->topic(), u"presence_diff"_s,
                          test::jsonObject(R"({"joins":{"USER-2":{"metas":[{"phx_ref":"r2","userId":"USER-2"}]}},"leaves":{}})")});
    EXPECT_EQ(QSet<QString>(channel->presenceState().keyBegin(), channel->presenceState().keyEnd()),
              (QSet<QString>{u"USER-1"_s, u"USER-2"_s}));
    ASSERT_EQ(diffs.size(), 2);
    EXPECT_TRUE(diffs[0].joins.contains(u"USER-1"_s));
    EXPECT_TRUE(diffs[1].joins.contains(u"USER-2"_s));

    socket().serverSends({joinRef, std::nullopt, channel->topic(), u"presence_diff"_s,
                          test::jsonObject(R"({"joins":{},"leaves":{"USER-2":{"metas":[{"phx_ref":"r2"}]}}})")});
    EXPECT_FALSE(channel->presenceState().contains(u"USER-2"_s));
    EXPECT_TRUE(diffs.back().leaves.contains(u"USER-2"_s));

    // Untracking once joined waits for the server's word.
    auto untracking = test::start(channel->untrack());
    const RealtimeMessage untrack = socket().sentWith(u"presence"_s).back();
    EXPECT_EQ(untrack.payload, test::jsonObject(R"({"type":"presence","event":"untrack"})"));
    EXPECT_FALSE(untracking->done);
    socket().serverSends({joinRef, untrack.ref, channel->topic(), u"phx_reply"_s, test::jsonObject(R"({"status":"ok","response":{}})")});
    drain();
    EXPECT_TRUE(untracking->done);
    EXPECT_FALSE(untracking->error);
}

TEST_F(RealtimeFixture, TrackedStateIsTrackedAgainAfterARejoin) {
    RealtimeChannel* channel = subscribedChannel();
    auto tracking = test::start(channel->track(test::jsonObject(R"({"userId":"U"})")));
    const RealtimeMessage track = socket().sentWith(u"presence"_s).back();
    socket().serverSends({track.joinRef, track.ref, channel->topic(), u"phx_reply"_s, test::jsonObject(R"({"status":"ok"})")});
    drain();
    EXPECT_TRUE(tracking->done);

    socket().serverCloses();
    clock.advance(7s);
    socket().serverOpens();
    drain();
    acceptLatestJoin(channel->topic());
    ASSERT_EQ(socket().sentWith(u"presence"_s).size(), 1);
    EXPECT_EQ(socket().sentWith(u"presence"_s)[0].payload.value("payload"_L1).toObject(), test::jsonObject(R"({"userId":"U"})"));
}

TEST_F(RealtimeFixture, RemovingTheLastChannelLeavesAndDisconnectsLater) {
    RealtimeChannel* channel = subscribedChannel();
    const QString topic = channel->topic();
    client.removeChannel(channel);
    const auto leaves = socket().sentWith(u"phx_leave"_s);
    ASSERT_EQ(leaves.size(), 1);
    EXPECT_EQ(leaves[0].topic, topic);
    EXPECT_TRUE(client.channels().isEmpty());

    clock.advance(49s);
    EXPECT_EQ(client.status(), RealtimeConnectionStatus::connected);
    clock.advance(1s);
    drain();
    EXPECT_EQ(client.status(), RealtimeConnectionStatus::disconnected);

    // A new channel within the grace period keeps the connection.
    RealtimeChannel* again = subscribedChannel();
    client.removeChannel(again);
    clock.advance(20s);
    client.channel(u"next"_s);
    clock.advance(60s);
    drain();
    EXPECT_EQ(client.status(), RealtimeConnectionStatus::connected);
}

// A subscription still joining when its client goes (the app signing out, a window closing)
// ends as closed rather than waiting for ever: before the socket opened, and with the join
// sent but unanswered.
TEST_F(RealtimeFixture, SubscribeEndsWhenTheClientIsDestroyedWhileJoining) {
    for (const bool joinSent : {false, true}) {
        SCOPED_TRACE(joinSent ? "join sent" : "socket connecting");
        auto own = std::make_unique<RealtimeClient>(BackendConfig{QUrl(u"https://project.example.co"_s), u"anon.key"_s},
                                                    clock, RealtimeOptions{}, [this] {
                                                        auto socket = std::make_unique<FakeSocket>();
                                                        sockets.append(socket.get());
                                                        return socket;
                                                    });
        RealtimeChannel* channel = own->channel(u"velmora:workspace"_s);
        auto subscribing = test::start(channel->subscribe());
        if (joinSent) {
            socket().serverOpens();
            drain();
            ASSERT_EQ(socket().sentWith(u"phx_join"_s).size(), 1);
        }
        EXPECT_FALSE(subscribing->done);
        own.reset();
        drain();
        ASSERT_TRUE(subscribing->done);
        ASSERT_TRUE(subscribing->error);
        try {
            std::rethrow_exception(subscribing->error);
        } catch (const RealtimeError& e) {
            EXPECT_EQ(e.kind(), RealtimeError::Kind::closed);
        } catch (...) {
            ADD_FAILURE() << "not a RealtimeError";
        }
    }
}

}  // namespace
}  // namespace velmora
