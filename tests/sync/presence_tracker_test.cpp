// Presence on a task: a join that a newer one overtakes leaves nothing behind on the client.
#include <gtest/gtest.h>

#include "backend/realtime_client.h"
#include "foundation/clock.h"
#include "sync/fake_realtime.h"
#include "sync/presence_tracker.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QUuid id(int n) { return QUuid(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'))); }

TEST(PresenceTrackerTest, ASupersededJoinRemovesItsOwnChannel) {
    TestClock clock;
    ScopedClock scopedClock(clock);
    test::FakeRealtime realtime;
    PresenceTracker tracker(realtime.client);
    const Viewer me{id(7), u"Ada"_s, std::nullopt};

    auto first = test::start(tracker.join(PresenceTracker::taskKey(id(1)), me));
    realtime.socket().serverOpens();
    test::drain();
    ASSERT_EQ(realtime.latestJoin().topic, u"realtime:presence:task:00000000-0000-4000-8000-000000000001"_s);
    // The user opens another task before the first join was answered.
    auto second = test::start(tracker.join(PresenceTracker::taskKey(id(2)), me));
    test::drain();
    realtime.answerJoin();
    const RealtimeMessage track = realtime.socket().sentWith(u"presence"_s).back();
    realtime.socket().serverSends({track.joinRef, track.ref, track.topic, u"phx_reply"_s, QJsonObject{{u"status"_s, u"ok"_s}}});
    test::drain();
    ASSERT_TRUE(test::runUntil([&] { return first->done && second->done; }));
    ASSERT_EQ(realtime.client.realtime().channels().size(), 1);
    EXPECT_EQ(realtime.client.realtime().channels().first()->topic(), u"realtime:presence:task:00000000-0000-4000-8000-000000000002"_s);
    EXPECT_EQ(tracker.currentKey(), PresenceTracker::taskKey(id(2)));
}

}  // namespace
}  // namespace velmora
