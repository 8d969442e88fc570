// The board's marks and the GitHub blocks against the local backend: two linked tasks, the
// blocker finished, the waiting one ready; with no GitHub account the reads are empty and every
// change ends in the alert with the backend's plain text.
#include <gtest/gtest.h>

#include "repositories_live/live_test_support.h"
#include "tasks/dependency_marks_loader.h"
#include "tasks/task_github_issue_view_model.h"
#include "tasks/task_pull_requests_view_model.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct TaskBoardLive : test::LiveRepositories {
    TaskItem newTask(const QString& title) const {
        const QJsonValue rows = test::rest(owner.user.accessToken, "POST", u"/rest/v1/tasks"_s,
                                           QJsonObject{{u"project_id"_s, uuidUpper(project)}, {u"title"_s, title}});
        TaskItem task;
        task.id = QUuid(rows.toArray().first()[u"id"_s].toString());
        task.projectId = project;
        task.title = title;
        return task;
    }
};

TEST_F(TaskBoardLive, FinishingTheBlockerMakesTheWaitingTaskReady) {
    TaskItem blocker = newTask(u"Write the brief"_s);
    const TaskItem waiting = newTask(u"Send the brief"_s);
    test::finish(owner.repos.taskDetail->addDependency(waiting.id, blocker.id, owner.id()));

    DependencyMarksLoader::Marks marks;
    DependencyMarksLoader loader([&](DependencyMarksLoader::Marks m) { marks = std::move(m); }, nullptr, owner.repos.taskDetail);
    test::finish(loader.load({blocker, waiting}, CancellationToken()));
    ASSERT_EQ(marks.value(waiting.id).waitingOn.size(), 1);
    EXPECT_EQ(marks.value(waiting.id).waitingOn[0].title, u"Write the brief"_s);
    EXPECT_EQ(marks.value(blocker.id).unlocks.size(), 1);
    EXPECT_FALSE(marks.value(waiting.id).ready);

    test::rest(owner.user.accessToken, "PATCH", u"/rest/v1/tasks?id=eq."_s + uuidLower(blocker.id),
               QJsonObject{{u"status"_s, u"done"_s}});
    blocker.status = TaskStatus::done;
    test::finish(loader.load({blocker, waiting}, CancellationToken()));
    EXPECT_TRUE(marks.value(waiting.id).ready);
    EXPECT_TRUE(marks.value(waiting.id).waitingOn.isEmpty());
    EXPECT_FALSE(marks.contains(blocker.id));  // done, and unlocks nothing any more
}

TEST_F(TaskBoardLive, WithoutAGitHubAccountReadsAreEmptyAndChangesSaySo) {
    const TaskItem task = newTask(u"Ship the importer"_s);
    TaskGitHubIssueViewModel issue(owner.repos.github);
    test::finish(issue.load(task.id));
    EXPECT_FALSE(issue.link());
    test::finish(issue.loadRepos());
    EXPECT_EQ(issue.repos(), QList<GitHubRepo>());
    EXPECT_FALSE(issue.errorMessage());
    test::finish(issue.link(u"https://github.com/acme/app/issues/7"_s));
    ASSERT_TRUE(issue.errorMessage());
    EXPECT_TRUE(issue.errorMessage()->contains(u"GitHub is not connected on the local backend."_s))
        << issue.errorMessage()->toStdString();
    EXPECT_FALSE(issue.link());

    TaskPullRequestsViewModel prs(owner.repos.github);
    test::finish(prs.load(task.id));
    EXPECT_TRUE(prs.links().isEmpty());
    test::finish(prs.search(u"importer"_s));
    EXPECT_TRUE(prs.results().isEmpty());
    EXPECT_FALSE(prs.errorMessage());
    test::finish(prs.link(u"https://github.com/acme/app/pull/4"_s));
    ASSERT_TRUE(prs.errorMessage());
    EXPECT_TRUE(prs.errorMessage()->contains(u"GitHub is not connected on the local backend."_s));
    EXPECT_TRUE(prs.links().isEmpty());
}

}  // namespace
}  // namespace velmora
