#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSet>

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
    // Answers whatever the tracker waits for, once each: the socket, joins, presence tracks and
    // leaves.
    QSet<test::FakeSocket*> opened;
    QSet<QString> answered;
    void answerAll() {
        for (int round = 0; round < 6; ++round) {
            for (const QPointer<test::FakeSocket>& socket : std::as_const(realtime.sockets)) {
                if (!socket) continue;
                if (!opened.contains(socket.data())) {
                    opened.insert(socket.data());
                    socket->serverOpens();
                    test::drain();
                }
                const QList<RealtimeMessage> sent = socket->sent;
                for (const RealtimeMessage& message : sent) {
                    const bool answers = message.event == u"phx_join"_s || message.event == u"presence"_s ||
                                         message.event == u"phx_leave"_s;
                    if (!answers || !message.ref || answered.contains(*message.ref)) continue;
                    answered.insert(*message.ref);
                    QJsonObject reply{{u"status"_s, u"ok"_s}};
                    if (message.event == u"phx_join"_s)
                        reply.insert(u"response"_s, QJsonObject{{u"postgres_changes"_s, QJsonArray()}});
                    socket->serverSends({message.joinRef, message.ref, message.topic, u"phx_reply"_s, reply});
                }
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

TEST_F(TaskPresenceTest, MovingToAnotherTaskEndsTheOldAnnouncementAndStartsTheNew) {
    inspector.open(task(1), nullptr, TaskDetailPresentation::dialog());
    answerAll();
    ASSERT_EQ(tracker.currentKey(), PresenceTracker::taskKey(id(1)));
    const QString firstTopic = tracker.channel()->topic();

    inspector.open(task(2), nullptr, TaskDetailPresentation::dialog());
    answerAll();
    EXPECT_EQ(tracker.currentKey(), PresenceTracker::taskKey(id(2)));
    ASSERT_TRUE(tracker.channel());
    EXPECT_NE(tracker.channel()->topic(), firstTopic);
    EXPECT_FALSE(realtime.socket().sentWith(u"phx_leave"_s).isEmpty());

    // Following a link moves the announcement too; closing clears it.
    inspector.present(task(3), nullptr, TaskDetailPresentation::dialog());
    answerAll();
    EXPECT_EQ(tracker.currentKey(), PresenceTracker::taskKey(id(3)));
    inspector.close();
    answerAll();
    EXPECT_EQ(tracker.currentKey(), std::nullopt);
    EXPECT_FALSE(tracker.roster());
    EXPECT_TRUE(tracker.others().isEmpty());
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
