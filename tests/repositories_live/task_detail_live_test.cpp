// The task detail repository against the local backend: files through storage and back,
// checklists, comments, watchers and links between tasks.
#include <gtest/gtest.h>

#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct TaskDetailLive : test::LiveRepositories {
    TaskDetailRepositoring& details() { return *owner.repos.taskDetail; }
    QUuid task(const QString& title = u"Task"_s) {
        TaskInsert insert;
        insert.id = QUuid::createUuid();
        insert.projectId = project;
        insert.title = title;
        return test::finish(owner.repos.task->createTask(insert)).id;
    }
};

TEST_F(TaskDetailLive, AFileGoesUpIsServedPubliclyAndGoesAwayWithItsRow) {
    const QUuid id = task();
    const QByteArray bytes = "%PDF-1.4 quarterly numbers";
    const TaskAttachment file = test::finish(details().uploadAttachment(id, u"Q3 report (final).pdf"_s, bytes, owner.id()));
    EXPECT_EQ(file.fileName, u"Q3 report (final).pdf"_s);
    EXPECT_EQ(file.fileType, AttachmentType::file);
    EXPECT_EQ(file.fileSize, bytes.size());
    EXPECT_EQ(file.mimeType, u"application/pdf"_s);
    EXPECT_EQ(file.uploadedBy, owner.id());
    const QString prefix = test::localBackend()->url + u"/storage/v1/object/public/attachments/"_s + uuidLower(id) + u'/';
    ASSERT_TRUE(file.fileUrl.startsWith(prefix)) << file.fileUrl.toStdString();
    EXPECT_TRUE(file.fileUrl.endsWith(u"-Q3_report__final_.pdf"_s));
    const auto served = test::sendBlocking("GET", file.fileUrl, {}, {}, 10000);
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->body, bytes);

    const TaskAttachment link = test::finish(details().addLink(id, u"Spec"_s, u"https://example.com/spec"_s, std::nullopt));
    const QList<TaskAttachment> listed = test::finish(details().fetchAttachments(id));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].id, link.id);  // newest first

    test::finish(details().deleteAttachment(file));
    test::finish(details().deleteAttachment(link));
    EXPECT_TRUE(test::finish(details().fetchAttachments(id)).isEmpty());
    EXPECT_EQ(test::sendBlocking("GET", file.fileUrl, {}, {}, 10000)->status, 404);
}

TEST_F(TaskDetailLive, ChecklistCommentsAndWatchers) {
    const QUuid id = task();
    const ChecklistItem second = test::finish(details().addChecklistItem(ChecklistItemInsert{id, u"Second"_s, 2}));
    test::finish(details().addChecklistItem(ChecklistItemInsert{id, u"Unsorted"_s, std::nullopt}));
    test::finish(details().addChecklistItem(ChecklistItemInsert{id, u"First"_s, 1}));
    QStringList titles;
    for (const ChecklistItem& item : test::finish(details().fetchChecklist(id))) titles.append(item.title);
    EXPECT_EQ(titles, (QStringList{u"First"_s, u"Second"_s, u"Unsorted"_s}));
    const ChecklistItem ticked = test::finish(details().setChecklistItemCompletion(true, second.id));
    EXPECT_TRUE(ticked.isCompleted);
    EXPECT_TRUE(ticked.completedAt.has_value());
    const ChecklistItem unticked = test::finish(details().setChecklistItemCompletion(false, second.id));
    EXPECT_FALSE(unticked.completedAt.has_value());
    test::finish(details().deleteChecklistItem(second.id));
    EXPECT_EQ(test::finish(details().fetchChecklists({id, QUuid::createUuid()})).size(), 2);

    EXPECT_TRUE(test::finish(details().postComment(id, u"First thoughts"_s, {owner.id()})).isEmpty());
    test::finish(details().postComment(id, u"Second thoughts"_s, {}));
    const QList<TaskComment> comments = test::finish(details().fetchComments(id));
    ASSERT_EQ(comments.size(), 2);
    EXPECT_EQ(comments[0].body, u"First thoughts"_s);
    ASSERT_TRUE(comments[0].author.has_value());
    EXPECT_EQ(comments[0].author->id, owner.id());
    const TaskComment edited = test::finish(details().editComment(comments[0].id, u"Better thoughts"_s));
    EXPECT_EQ(edited.body, u"Better thoughts"_s);
    EXPECT_TRUE(edited.author.has_value());
    test::finish(details().deleteComment(comments[1].id));
    EXPECT_EQ(test::finish(details().fetchComments(id)).size(), 1);

    test::finish(details().addWatcher(id, owner.id(), std::nullopt));
    // A second watch of the same person is refused, not taken as done.
    EXPECT_EQ(test::failureOf(details().addWatcher(id, owner.id(), owner.id())).kind(), AppError::Kind::server);
    const QList<TaskWatcher> watchers = test::finish(details().fetchWatchers(id));
    ASSERT_EQ(watchers.size(), 1);
    EXPECT_EQ(watchers[0].profile->id, owner.id());
    test::finish(details().removeWatcher(id, owner.id()));
    EXPECT_TRUE(test::finish(details().fetchWatchers(id)).isEmpty());

    EXPECT_FALSE(test::finish(details().fetchEmailContext(id)).has_value());
    EXPECT_FALSE(test::finish(details().fetchCallContext(id)).has_value());
}

TEST_F(TaskDetailLive, LinksBetweenTasksAreReadFromEitherSideAndAcrossChunks) {
    const QUuid waiting = task(u"Ship"_s);
    const QUuid first = task(u"Build"_s);
    test::finish(details().addDependency(waiting, first, owner.id()));
    const QList<TaskDependency> blockers = test::finish(details().fetchBlockers(waiting));
    ASSERT_EQ(blockers.size(), 1);
    EXPECT_EQ(blockers[0].blockedByTask->title, u"Build"_s);
    EXPECT_FALSE(blockers[0].dependentTask.has_value());
    const QList<TaskDependency> dependents = test::finish(details().fetchDependents(first));
    ASSERT_EQ(dependents.size(), 1);
    EXPECT_EQ(dependents[0].dependentTask->title, u"Ship"_s);
    EXPECT_EQ(test::finish(details().fetchDependencies({waiting, first})).size(), 1);

    // The two tasks 60 places apart: one chunk holds each, so the link comes back twice.
    QList<QUuid> ids{waiting};
    for (int i = 0; i < 59; ++i) ids.append(QUuid::createUuid());
    ids.append(first);
    const QList<TaskDependency> links = test::finish(details().fetchDependencyLinks(ids));
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].id, links[1].id);
    EXPECT_EQ(links[0].blockedByTask->id, first);
    EXPECT_EQ(links[0].dependentTask->id, waiting);
    EXPECT_EQ(test::finish(details().fetchDependencyLinks({first, waiting})).size(), 1);

    // A link to itself is the backend's to refuse, and it is not taken as done.
    test::failureOf(details().addDependency(first, first, std::nullopt));
    test::finish(details().deleteDependency(blockers[0].id));
    EXPECT_TRUE(test::finish(details().fetchBlockers(waiting)).isEmpty());
}

}  // namespace
}  // namespace velmora
