// The task's time model against the local backend: a booking shows in the task's blocks and in
// the busy time, and the unfiltered events read brings only the events the access rules allow.
#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "repositories_live/live_test_support.h"
#include "tasks/task_time_model.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct TaskTimeLive : test::LiveRepositories {
    QUuid makeTask(const QString& title) const {
        const QJsonValue rows = test::rest(owner.user.accessToken, "POST", u"/rest/v1/tasks"_s,
                                           QJsonObject{{u"project_id"_s, uuidUpper(project)}, {u"title"_s, title}});
        return QUuid(rows.toArray().first()[u"id"_s].toString());
    }
};

TEST_F(TaskTimeLive, ABookingShowsInBlocksAndBusyAndOthersEventsStayOut) {
    const QUuid task = makeTask(u"Write the brief"_s);
    const QDateTime tomorrow = Calendar::current().startOfDay(Clock::system().now()).addDays(1);

    // The owner's own event counts as busy; an outsider's, in a workspace the owner is not in, is never read.
    test::finish(owner.repos.calendar->insertEvent(
        {.workspaceId = QUuid(workspace), .userId = owner.id(), .title = u"Mine"_s, .startTime = tomorrow.addSecs(10 * 3600),
         .endTime = tomorrow.addSecs(11 * 3600)}));
    const test::Person outsider = test::Person::signUp();
    const QString elsewhere = createBackendWorkspace(outsider.user);
    test::finish(outsider.repos.calendar->insertEvent(
        {.workspaceId = QUuid(elsewhere), .userId = outsider.id(), .title = u"Theirs"_s, .startTime = tomorrow.addSecs(12 * 3600),
         .endTime = tomorrow.addSecs(13 * 3600)}));

    TaskTimeModel model(owner.repos.calendar);
    test::finish(model.load(task, owner.id()));
    EXPECT_TRUE(model.blocks().isEmpty());
    EXPECT_EQ(model.busy(), (QList<FreeSlots::Interval>{{tomorrow.addSecs(10 * 3600), tomorrow.addSecs(11 * 3600)}}));

    const QDateTime start = tomorrow.addSecs(14 * 3600);
    test::finish(model.book(start, 90));
    EXPECT_FALSE(model.errorMessage()) << model.errorMessage().value_or(QString()).toStdString();
    ASSERT_EQ(model.blocks().size(), 1);
    EXPECT_EQ(model.blocks()[0].startTime, start);
    EXPECT_EQ(model.blocks()[0].endTime, start.addSecs(90 * 60));
    EXPECT_EQ(model.blocks()[0].source, CalendarBlockSource::planned);
    EXPECT_TRUE(model.busy().contains(FreeSlots::Interval{start, start.addSecs(90 * 60)}));
    EXPECT_EQ(model.busy().size(), 2);

    const QList<TaskTime::DayItem> day = test::finish(model.dayItems(tomorrow));
    QStringList titles;
    for (const auto& item : day) titles.append(item.title);
    EXPECT_EQ(titles, (QStringList{u"Mine"_s, u"This task"_s}));
}

}  // namespace
}  // namespace velmora
