// Statuses queued offline laid over tasks and blocks read from the backend.
#include <gtest/gtest.h>

#include "stores/pending_writes.h"
#include "stores/queued_statuses.h"
#include "support/async_runner.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

TaskItem task(TaskStatus status) {
    TaskItem t;
    t.id = QUuid::createUuid();
    t.title = u"Task"_s;
    t.status = status;
    return t;
}

TEST(QueuedStatuses, QueuedStatusesReplaceStoredOnesInOrder) {
    QueuedStatuses queued;
    const QList<TaskItem> tasks{task(TaskStatus::todo), task(TaskStatus::inProgress), task(TaskStatus::done)};
    EXPECT_EQ(queued.overlay(tasks), tasks);

    queued.replaceStatuses({{tasks[0].id, TaskStatus::done}, {tasks[2].id, TaskStatus::todo}});
    const QList<TaskItem> overlaid = queued.overlay(tasks);
    ASSERT_EQ(overlaid.size(), 3);
    EXPECT_EQ(overlaid[0].status, TaskStatus::done);
    EXPECT_EQ(overlaid[1], tasks[1]);
    EXPECT_EQ(overlaid[2].status, TaskStatus::todo);
    EXPECT_EQ(overlaid[0].id, tasks[0].id);
    EXPECT_EQ(queued.overlay(tasks[0]).status, TaskStatus::done);
    EXPECT_EQ(queued.overlay(tasks[1]), tasks[1]);

    // Open tasks: a task queued as done goes, one queued back to todo stays.
    const QList<TaskItem> open = queued.openTasks(tasks);
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open[0].id, tasks[1].id);
    EXPECT_EQ(open[1].id, tasks[2].id);
}

TEST(QueuedStatuses, BlocksTakeTheQueuedStatusOnTheirEmbeddedTask) {
    QueuedStatuses queued;
    const QUuid taskId = QUuid::createUuid();
    CalendarBlock withTask;
    withTask.id = QUuid::createUuid();
    withTask.taskId = taskId;
    withTask.task = BlockTask{.title = u"Write"_s, .status = TaskStatus::todo};
    CalendarBlock bare = withTask;
    bare.id = QUuid::createUuid();
    bare.task.reset();
    queued.replaceStatuses({{taskId, TaskStatus::done}});

    const QList<CalendarBlock> overlaid = queued.overlay(QList<CalendarBlock>{withTask, bare});
    ASSERT_EQ(overlaid.size(), 2);
    EXPECT_EQ(overlaid[0].task->status, TaskStatus::done);
    EXPECT_EQ(overlaid[1], bare);
}

TEST(PendingWrites, WithoutAnOutboxSettlingDoesNothingAndARegisteredServiceIsUsed) {
    test::finish(PendingWrites::shared().settle(QUuid::createUuid(), QDateTime::currentDateTimeUtc()));
    EXPECT_FALSE(test::finish(PendingWrites::shared().holdIfOffline(Mutation::deleteTask(QUuid::createUuid()),
                                                                    std::make_exception_ptr(std::runtime_error("down")))));

    struct Recording final : PendingWrites {
        QList<QUuid> settled;
        QCoro::Task<bool> holdIfOffline(Mutation, std::exception_ptr) override { co_return false; }
        QCoro::Task<void> settle(QUuid taskId, QDateTime) override {
            settled.append(taskId);
            co_return;
        }
    } recording;
    PendingWrites::setShared(&recording);
    const QUuid id = QUuid::createUuid();
    test::finish(PendingWrites::shared().settle(id, QDateTime::currentDateTimeUtc()));
    PendingWrites::setShared(nullptr);
    EXPECT_EQ(recording.settled, QList<QUuid>{id});
}

}  // namespace
}  // namespace velmora
