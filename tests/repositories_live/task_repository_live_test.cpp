// The task repository against the local backend: what it counts and posts when the backend
// accepts or refuses, statuses queued offline, the search, and the status's completion time.
#include <gtest/gtest.h>

#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct TaskLive : test::LiveRepositories {
    TaskRepositoring& tasks() { return *owner.repos.task; }

    TaskItem create(const QString& title, const std::optional<QString>& description = std::nullopt) {
        TaskInsert insert;
        insert.id = QUuid::createUuid();
        insert.projectId = project;
        insert.title = title;
        insert.description = description;
        insert.createdBy = owner.id();
        return test::finish(tasks().createTask(insert));
    }
    QJsonObject row(const QUuid& id) {
        return test::rest(owner.user.accessToken, "GET", u"/rest/v1/tasks?id=eq."_s + uuidLower(id)).toArray().first().toObject();
    }
};

TEST_F(TaskLive, AcceptedWritesCountAndPostAsTheyShould) {
    test::TaskChangedPosts posts;
    qint64 before = changes();
    const TaskItem a = create(u"Draft the plan"_s);
    const TaskItem b = create(u"Review the plan"_s);
    EXPECT_EQ(changes() - before, 2);
    EXPECT_TRUE(posts.ids.isEmpty());

    TaskPatch patch;
    patch.title = u"Draft the whole plan"_s;
    patch.estimatedMinutes = PatchField<qint64>::set(45);
    const TaskItem updated = test::finish(tasks().updateTask(patch, a.id, true));
    EXPECT_EQ(updated.title, u"Draft the whole plan"_s);
    EXPECT_EQ(updated.estimatedMinutes, 45);

    const TaskItem done = test::finish(tasks().setStatus(TaskStatus::done, a.id));
    EXPECT_EQ(done.status, TaskStatus::done);
    EXPECT_TRUE(done.completedAt.has_value());
    const TaskItem reopened = test::finish(tasks().setStatus(TaskStatus::todo, a.id));
    EXPECT_FALSE(reopened.completedAt.has_value());

    test::finish(tasks().parkTasks({a.id, b.id}, QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC)));
    EXPECT_FALSE(row(a.id).value(u"parked_at"_s).isNull());
    test::finish(tasks().reorderTasks({b.id, a.id}));
    EXPECT_EQ(row(a.id).value(u"position"_s).toInt(), 1);

    // Assigning twice is fine; the second time nothing new is stored.
    test::finish(tasks().addAssignee(a.id, {owner.id()}, owner.id()));
    test::finish(tasks().addAssignee(a.id, {owner.id()}, owner.id()));
    EXPECT_EQ(test::finish(tasks().fetchAssignees(a.id)).size(), 1);
    test::finish(tasks().removeAssignee(a.id, owner.id()));
    EXPECT_TRUE(test::finish(tasks().fetchAssignees(a.id)).isEmpty());

    test::finish(tasks().deleteTask(b.id));
    EXPECT_EQ(posts.ids, (QList<QUuid>{a.id, a.id, a.id, a.id, b.id, b.id}));
    EXPECT_EQ(changes() - before, 11);
}

TEST_F(TaskLive, RefusedWritesStayCountedAndPostNothing) {
    const TaskItem task = create(u"Not yours"_s);
    const test::Person stranger = test::Person::signUp();
    TaskRepositoring& theirs = *stranger.repos.task;
    test::TaskChangedPosts posts;
    const qint64 before = changes();

    EXPECT_EQ(test::failureOf(theirs.deleteTask(task.id)).text(), u"That task was not yours to delete."_s);
    EXPECT_EQ(test::failureOf(theirs.parkTasks({task.id}, QDateTime::currentDateTimeUtc())).text(),
              u"Those tasks were not yours to change."_s);
    TaskPatch patch;
    patch.title = u"Taken over"_s;
    test::failureOf(theirs.updateTask(patch, task.id, false));
    test::failureOf(theirs.setStatus(TaskStatus::done, task.id));
    EXPECT_EQ(changes() - before, 4);
    EXPECT_TRUE(posts.ids.isEmpty());
    EXPECT_EQ(row(task.id).value(u"title"_s).toString(), u"Not yours"_s);
    EXPECT_EQ(row(task.id).value(u"status"_s).toString(), u"todo"_s);
}

TEST_F(TaskLive, EveryReadShowsAStatusQueuedOffline) {
    const TaskItem a = create(u"Queued as done"_s);
    const TaskItem b = create(u"Left alone"_s);
    QueuedStatuses::shared().replaceStatuses({{a.id, TaskStatus::done}});
    const auto statusOf = [&](const QList<TaskItem>& list, const QUuid& id) {
        for (const TaskItem& t : list)
            if (t.id == id) return t.status;
        ADD_FAILURE() << "missing task";
        return TaskStatus::review;
    };
    const QList<TaskItem> inProject = test::finish(tasks().fetchTasks(project));
    EXPECT_EQ(statusOf(inProject, a.id), TaskStatus::done);
    EXPECT_EQ(statusOf(inProject, b.id), TaskStatus::todo);
    EXPECT_EQ(statusOf(test::finish(tasks().fetchWorkspaceTasks(QUuid(workspace), false)), a.id), TaskStatus::done);
    EXPECT_EQ(statusOf(test::finish(tasks().searchTasks({u"queued"_s}, {QUuid(workspace)}, 10)), a.id), TaskStatus::done);
    EXPECT_EQ(test::finish(tasks().fetchTask(a.id)).status, TaskStatus::done);
    EXPECT_EQ(row(a.id).value(u"status"_s).toString(), u"todo"_s);
    // A project read embeds the assignees.
    EXPECT_TRUE(inProject.first().assignees.has_value());
}

TEST_F(TaskLive, SearchTermsAreMatchedAsPlainText) {
    const TaskItem budget = create(u"Budget (Q3), final: v2.1"_s);
    const TaskItem quoted = create(u"Notes"_s, uR"(the "quoted" \ part)"_s);
    const TaskItem plain = create(u"Budget Q3 final v2"_s);
    const TaskItem sale = create(u"50% off_season"_s);
    create(u"500 off season"_s);
    const QUuid space(workspace);
    const auto found = [&](const QList<QString>& terms) {
        QList<QUuid> ids;
        for (const TaskItem& t : test::finish(tasks().searchTasks(terms, {space}, 50))) ids.append(t.id);
        return ids;
    };
    EXPECT_EQ(found({u"(Q3), final:"_s}), QList<QUuid>{budget.id});
    EXPECT_EQ(found({u"v2.1"_s}), QList<QUuid>{budget.id});
    EXPECT_EQ(found({uR"("quoted" \)"_s}), QList<QUuid>{quoted.id});
    EXPECT_EQ(found({u"budget"_s, u"v*2"_s}).size(), 2);
    EXPECT_EQ(found({u"*"_s}).size(), 5);
    EXPECT_EQ(found({u"50%"_s, u"f_s"_s}), QList<QUuid>{sale.id});

    // Archived projects and other workspaces stay out.
    test::rest(owner.user.accessToken, "PATCH", u"/rest/v1/projects?id=eq."_s + uuidLower(project),
               QJsonObject{{u"archived"_s, true}});
    EXPECT_TRUE(found({u"budget"_s}).isEmpty());
    Q_UNUSED(plain);
}

TEST_F(TaskLive, NotesSubtasksNudgesAndMovesBetweenWorkspaces) {
    const TaskItem parent = create(u"Parent"_s);
    EXPECT_FALSE(test::finish(tasks().fetchRichNote(parent.id)).has_value());
    TaskPatch note;
    note.descriptionRich = PatchField<JSONValue>::set(decodeJson<JSONValue>(QJsonObject{{u"type"_s, u"doc"_s}}));
    test::finish(tasks().updateTask(note, parent.id, false));
    EXPECT_TRUE(test::finish(tasks().fetchRichNote(parent.id)).has_value());

    TaskInsert child;
    child.id = QUuid::createUuid();
    child.projectId = project;
    child.title = u"Child"_s;
    child.parentTaskId = parent.id;
    test::finish(tasks().createTask(child));
    ASSERT_EQ(test::finish(tasks().fetchSubtasks(parent.id)).size(), 1);

    const NudgeOutcome nudge = test::finish(tasks().nudgeTask(parent.id));
    EXPECT_FALSE(nudge.throttled);
    EXPECT_EQ(nudge.task->id, parent.id);

    const QString elsewhere = test::createBackendWorkspace(owner.user, u"Elsewhere"_s);
    const qint64 before = changes();
    EXPECT_EQ(test::finish(tasks().moveToWorkspace(parent.id, QUuid(elsewhere), owner.id())), parent.id);
    EXPECT_EQ(changes() - before, 1);
    EXPECT_NE(QUuid(row(parent.id).value(u"project_id"_s).toString()), project);

    const QDateTime localEvening = QDateTime(QDate(2025, 3, 1), QTime(23, 30), QTimeZone::systemTimeZone());
    const TaskItem dated = test::finish(tasks().setStartDate(localEvening, parent.id));
    EXPECT_EQ(row(parent.id).value(u"start_date"_s).toString(), u"2025-03-01"_s);
    EXPECT_TRUE(dated.startDate.has_value());
}

}  // namespace
}  // namespace velmora
