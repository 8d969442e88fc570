// The task sheet's model against the local backend: a full load, the checklist, links and the
// cycle test, comments, watching, filing into the project's documents, a link's upload limit,
// and the sheet's writes for a task no list holds.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "repositories_live/live_test_support.h"
#include "support/async_runner.h"
#include "tasks/task_detail_view.h"
#include "tasks/task_detail_view_model.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct TaskSheetLive : test::LiveRepositories {
    std::unique_ptr<TaskDetailViewModel> detail;

    void SetUp() override {
        test::LiveRepositories::SetUp();
        detail = std::make_unique<TaskDetailViewModel>(QUuid(workspace), owner.id(),
                                                       TaskDetailViewModel::Collaborators::from(owner.repos));
    }
    TaskItem newTask(const QString& title) const {
        const QJsonValue rows = test::rest(owner.user.accessToken, "POST", u"/rest/v1/tasks"_s,
                                           QJsonObject{{u"project_id"_s, uuidUpper(project)}, {u"title"_s, title}});
        return test::finish(owner.repos.task->fetchTask(QUuid(rows.toArray().first()[u"id"_s].toString())));
    }
};

TEST_F(TaskSheetLive, ChecklistLinksAndTheCycleTest) {
    const TaskItem brief = newTask(u"Write the brief"_s);
    const TaskItem send = newTask(u"Send the brief"_s);
    test::finish(detail->load(send.id, false));
    test::finish(detail->loadRoster());
    EXPECT_FALSE(detail->projects().isEmpty());

    test::finish(detail->addChecklistItem(u"Outline"_s));
    test::finish(detail->addChecklistItem(u"Read-through"_s));
    ASSERT_EQ(detail->checklist().size(), 2);
    EXPECT_EQ(detail->checklist()[1].sortOrder, 1);
    test::finish(detail->toggleChecklistItem(detail->checklist()[0].id));
    EXPECT_TRUE(detail->checklist()[0].isCompleted);
    EXPECT_TRUE(detail->checklist()[0].completedAt.has_value());
    EXPECT_EQ(detail->openChecklistCount(), 1);

    // "Send" waits on "Write"; then "Write" may not wait on "Send".
    test::finish(detail->addBlocker(brief.id));
    EXPECT_FALSE(detail->errorMessage()) << detail->errorMessage()->toStdString();
    ASSERT_EQ(detail->dependencies().size(), 1);
    EXPECT_EQ(detail->dependencies()[0].blockedByTask->title, u"Write the brief"_s);
    TaskDetailViewModel other(QUuid(workspace), owner.id(), TaskDetailViewModel::Collaborators::from(owner.repos));
    test::finish(other.load(brief.id, false));
    EXPECT_EQ(other.readyToUnlock().size(), 1);
    test::finish(other.addBlocker(send.id));
    EXPECT_EQ(other.errorMessage(), u"Those two would wait on each other, so I didn't link them."_s);
    EXPECT_TRUE(other.dependencies().isEmpty());

    test::finish(detail->removeBlocker(detail->dependencies()[0].id));
    test::finish(detail->refreshDependencies());
    EXPECT_TRUE(detail->dependencies().isEmpty());
}

TEST_F(TaskSheetLive, CommentsWatchingAndFiling) {
    const TaskItem task = newTask(u"Plan the offsite"_s);
    test::finish(detail->load(task.id, false));

    test::finish(detail->postComment(u"   "_s, {}));
    EXPECT_TRUE(detail->comments().isEmpty());
    test::finish(detail->postComment(u"  First thoughts  "_s, {}));
    ASSERT_EQ(detail->comments().size(), 1);
    EXPECT_EQ(detail->comments()[0].body, u"First thoughts"_s);
    EXPECT_TRUE(detail->isOwnComment(detail->comments()[0]));
    test::finish(detail->editComment(detail->comments()[0], u"Second thoughts"_s));
    EXPECT_EQ(detail->comments()[0].body, u"Second thoughts"_s);
    test::finish(detail->deleteComment(detail->comments()[0].id));
    EXPECT_TRUE(detail->comments().isEmpty());

    EXPECT_FALSE(detail->isWatching());
    test::finish(detail->toggleWatching());
    EXPECT_TRUE(detail->isWatching());
    test::finish(detail->toggleWatching());
    EXPECT_FALSE(detail->isWatching());
    EXPECT_FALSE(detail->errorMessage());

    test::finish(detail->addLink(u" "_s, u"  https://example.com/venue  "_s));
    ASSERT_EQ(detail->attachments().size(), 1);
    EXPECT_EQ(detail->attachments()[0].fileName, u"https://example.com/venue"_s);
    Project target;
    target.id = project;
    target.name = u"Project"_s;
    test::finish(detail->fileAttachment(detail->attachments()[0], target));
    EXPECT_EQ(detail->statusMessage(), u"\"https://example.com/venue\" is in Project documents."_s);
    test::finish(detail->fileAttachment(detail->attachments()[0], target));
    EXPECT_EQ(detail->statusMessage(), u"Project already has a document called \"https://example.com/venue\"."_s);
    EXPECT_TRUE(detail->filedAttachmentIds().contains(detail->attachments()[0].id));
    EXPECT_FALSE(detail->filingAttachmentId());

    // A small file goes up and shows first; the model reads it from disk.
    QTemporaryDir dir;
    QFile file(dir.filePath(u"agenda.txt"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Day one: arrive.");
    file.close();
    test::finish(detail->uploadFiles({QUrl::fromLocalFile(file.fileName())}));
    EXPECT_FALSE(detail->errorMessage()) << detail->errorMessage()->toStdString();
    ASSERT_EQ(detail->attachments().size(), 2);
    EXPECT_EQ(detail->attachments()[0].fileName, u"agenda.txt"_s);
    test::finish(detail->removeAttachment(detail->attachments()[0]));
    EXPECT_EQ(detail->attachments().size(), 1);
}

TEST_F(TaskSheetLive, TheSheetWritesATaskNoListHoldsThroughTheRepository) {
    const TaskItem task = newTask(u"Book the venue"_s);
    TaskDetailView::Services services;
    services.taskRepository = owner.repos.task;
    services.seriesRepository = owner.repos.series;
    TaskDetailView sheet(nullptr, *detail, task, {}, services);
    sheet.setPriority(TaskPriority::high);
    sheet.setEstimate(90);
    sheet.submitTitle(u"  Book the venue for May  "_s);
    TaskItem stored;
    test::runUntil([&] {
        stored = test::finish(owner.repos.task->fetchTask(task.id));
        return stored.estimatedMinutes == 90 && stored.title == u"Book the venue for May"_s;
    });
    EXPECT_EQ(stored.priority, TaskPriority::high);
    EXPECT_EQ(stored.estimatedMinutes, 90);
    EXPECT_EQ(stored.title, u"Book the venue for May"_s);
    EXPECT_FALSE(detail->errorMessage());
}

}  // namespace
}  // namespace velmora
