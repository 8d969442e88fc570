#include <gtest/gtest.h>

#include "backend/backend_test_support.h"
#include "backend/realtime_client.h"
#include "repositories/repositories.h"
#include "foundation/clock.h"
#include "shell/task_inspector.h"
#include "shell/task_presence.h"
#include "support/async_runner.h"
#include "support/qt_printers.h"
#include "sync/fake_realtime.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QUuid id(int n) { return QUuid(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'))); }

struct TaskPresenceTest : ::testing::Test {
    TestClock clock;
    ScopedClock scopedClock{clock};
    test::FakeRealtime realtime;
    PresenceTracker tracker{realtime.client};
    TaskInspector inspector;
    std::optional<Viewer> me = Viewer{id(7), std::nullopt, std::nullopt};
    TaskPresence presence{tracker, inspector, [this] { return me; }};
    // The list the inspector builds for a task loads through the current bundle.
    test::RecordingClient recording;

    TaskPresenceTest() { Repositories::setCurrent(Repositories::on(recording.client)); }
    ~TaskPresenceTest() override {
        test::drain();
        Repositories::resetCurrent();
    }

    TaskItem task(int n) {
        TaskItem t;
        t.id = id(n);
        return t;
    }
    // Answers whatever the tracker waits for: the socket, its join and its presence track.
    void answerAll() {
        for (int round = 0; round < 4; ++round) {
            if (!realtime.sockets.isEmpty()) {
                realtime.socket().serverOpens();
                test::drain();
                for (const RealtimeMessage& sent : realtime.socket().sentWith(u"phx_join"_s))
                    realtime.socket().serverSends({sent.joinRef, sent.ref, sent.topic, u"phx_reply"_s, QJsonObject{{u"status"_s, u"ok"_s}}});
                for (const RealtimeMessage& sent : realtime.socket().sentWith(u"presence"_s))
                    realtime.socket().serverSends({sent.joinRef, sent.ref, sent.topic, u"phx_reply"_s, QJsonObject{{u"status"_s, u"ok"_s}}});
                for (const RealtimeMessage& sent : realtime.socket().sentWith(u"phx_leave"_s))
                    realtime.socket().serverSends({sent.joinRef, sent.ref, sent.topic, u"phx_reply"_s, QJsonObject{{u"status"_s, u"ok"_s}}});
            }
            test::drain();
        }
    }
};

TEST_F(TaskPresenceTest, AQuickReopenIsAnnouncedAfterTheLeave) {
    inspector.open(task(1), nullptr, TaskDetailPresentation::dialog());
    answerAll();
    EXPECT_EQ(tracker.currentKey(), u"presence:task:00000000-0000-4000-8000-000000000001"_s);

    // Closed and opened again before the leave has been answered.
    inspector.close();
    inspector.open(task(1), nullptr, TaskDetailPresentation::dialog());
    answerAll();
    EXPECT_EQ(tracker.currentKey(), PresenceTracker::taskKey(id(1)));
    ASSERT_TRUE(tracker.channel());

}

TEST_F(TaskPresenceTest, NobodySignedInAnnouncesNothing) {
    me.reset();
    inspector.open(task(1), nullptr, TaskDetailPresentation::dialog());
    answerAll();
    EXPECT_EQ(tracker.currentKey(), std::nullopt);
    EXPECT_EQ(realtime.joins(), 0);
}

}  // namespace
}  // namespace velmora
