#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "app/shell_test_support.h"
#include "foundation/clock.h"
#include "foundation/json_coding.h"
#include "foundation/notification_center.h"
#include "models/task_item.h"
#include "shell/tour_demo_task.h"
#include "support/async_runner.h"
#include "support/qt_printers.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QUuid id(int n) { return QUuid(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QLatin1Char('0'))); }

Project project(int n, bool inbox = false) {
    Project p;
    p.id = id(n);
    p.workspaceId = id(900);
    p.name = u"Project %1"_s.arg(n);
    p.isInbox = inbox;
    return p;
}

struct TourDemoTaskTest : ::testing::Test {
    TestClock clock{QDateTime(QDate(2025, 3, 4), QTime(10, 0), Qt::UTC)};
    test::ShellFixture shell;
    QList<Project> projects;
    bool hasWorkspace = true;
    int loads = 0;
    QStringList cues;
    TourDemoTask demo{{
                          .projects = [this] { return projects; },
                          .hasCurrentWorkspace = [this] { return hasWorkspace; },
                          .loadProjects = [this]() -> QCoro::Task<void> {
                              ++loads;
                              co_return;
                          },
                          .userId = [] { return std::optional<QUuid>(id(7)); },
                          .repositories = [] { return Repositories::current(); },
                      },
                      clock};

    TourDemoTaskTest() { Repositories::setCurrent(Repositories::on(shell.client)); }
    ~TourDemoTaskTest() override { Repositories::resetCurrent(); }

    void SetUp() override {
        NotificationCenter::defaultCenter().observe(notifications::velmoraTourCue, &demo,
                                                    [this](const Notification& n) { cues << n.object.toString(); });
    }
    // Lets the waits pass, half a second at a time.
    void passWaits(int waits) {
        for (int i = 0; i < waits; ++i) {
            test::drain();
            clock.advance(std::chrono::milliseconds(500));
        }
        test::drain();
    }
    void replyWithCreatedTask(const QUuid& taskId, const QUuid& projectId) {
        TaskItem task;
        task.id = taskId;
        task.projectId = projectId;
        task.title = u"Prepare the weekly report"_s;
        shell.transport->enqueue(201, encodeJsonBytes(task));
    }
    QList<HttpRequest> taskInserts() const {
        QList<HttpRequest> inserts;
        for (const HttpRequest& request : shell.transport->requests())
            if (request.method == "POST" && request.url.path().endsWith(u"/tasks"_s)) inserts << request;
        return inserts;
    }
};

TEST_F(TourDemoTaskTest, AWorkspaceWithoutProjectsWaitsTwentyTimesThenMakesNothing) {
    const auto run = test::start(demo.create());
    passWaits(19);
    EXPECT_FALSE(run->done);
    passWaits(1);
    EXPECT_TRUE(run->done);
    EXPECT_EQ(loads, 20);  // a load before each wait
    EXPECT_TRUE(taskInserts().isEmpty());
    EXPECT_TRUE(cues.isEmpty());
    EXPECT_FALSE(demo.taskId());
}

TEST_F(TourDemoTaskTest, WithoutAWorkspaceOnlyWaitsAndTakesProjectsThatArriveMeanwhile) {
    hasWorkspace = false;
    replyWithCreatedTask(id(50), id(2));
    test::start(demo.create());
    passWaits(3);
    projects = {project(2)};
    passWaits(1);
    EXPECT_EQ(loads, 0);
    ASSERT_EQ(taskInserts().size(), 1);
    EXPECT_EQ(demo.taskId(), id(50));
    EXPECT_EQ(cues, QStringList{u"calendar.reload"_s});
}

TEST_F(TourDemoTaskTest, TheTaskGoesToTheInboxOnceAndIsCompletedThere) {
    projects = {project(1), project(2, true)};
    replyWithCreatedTask(id(50), id(2));
    test::finish(demo.create());
    ASSERT_EQ(taskInserts().size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(taskInserts().first().body).object();
    EXPECT_EQ(QUuid(body.value("project_id"_L1).toString()), id(2));
    EXPECT_EQ(body.value("title"_L1).toString(), u"Prepare the weekly report"_s);
    EXPECT_EQ(body.value("estimated_minutes"_L1).toInt(), 45);
    EXPECT_EQ(demo.taskId(), id(50));

    // A second run makes nothing more.
    test::finish(demo.create());
    EXPECT_EQ(taskInserts().size(), 1);

    shell.transport->clear();
    test::finish(demo.complete());
    ASSERT_FALSE(shell.transport->requests().isEmpty());
    const HttpRequest& patch = shell.transport->requests().first();
    EXPECT_EQ(patch.method, "PATCH");
    EXPECT_TRUE(QUrlQuery(patch.url).queryItemValue(u"id"_s, QUrl::FullyDecoded).contains(id(50).toString(QUuid::WithoutBraces), Qt::CaseInsensitive));
    EXPECT_EQ(QJsonDocument::fromJson(patch.body).object().value("status"_L1).toString(), u"done"_s);
    EXPECT_EQ(cues, (QStringList{u"calendar.reload"_s, u"calendar.reload"_s}));
}

TEST_F(TourDemoTaskTest, CompletingBeforeAnythingWasMadePostsNothingAndAFailedCreateRemembersNothing) {
    test::finish(demo.complete());
    EXPECT_TRUE(cues.isEmpty());
    EXPECT_TRUE(shell.transport->requests().isEmpty());

    projects = {project(1)};
    shell.transport->enqueue(400, R"({"code":"23514","message":"refused"})");
    test::finish(demo.create());
    EXPECT_FALSE(demo.taskId());
    EXPECT_TRUE(cues.isEmpty());
}

}  // namespace
}  // namespace velmora
