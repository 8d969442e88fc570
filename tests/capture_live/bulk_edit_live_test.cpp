// Bulk edits against the local backend: a deadline shift and its undo restore every row, a
// delete refused midway keeps what came before and leaves the rest alone, and assigning someone
// who is already on a task is no failure.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "capture/bulk_command_parser.h"
#include "capture/bulk_edit_runner.h"
#include "capture/capture_test_support.h"
#include "foundation/user_defaults.h"
#include "platform/testing/recording_sound_players.h"
#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct BulkEditLive : test::LiveRepositories {
    ScopedCalendar calendar{Calendar(test::rome(), 2)};
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(u"defaults.json"_s)};
    testing::RecordingSoundPlayers players;
    TaskSounds sounds{&defaults, players.factory()};

    TaskItem create(const test::Person& who, const QUuid& inProject, const QString& title,
                    std::optional<QDateTime> deadline = std::nullopt) {
        TaskInsert insert;
        insert.id = QUuid::createUuid();
        insert.projectId = inProject;
        insert.title = title;
        insert.deadline = deadline;
        insert.createdBy = who.id();
        return test::finish(who.repos.task->createTask(insert));
    }
    // The stored rows of the owner's project, by id, with their assignees.
    QHash<QUuid, TaskItem> stored() {
        QHash<QUuid, TaskItem> rows;
        for (const TaskItem& t : test::finish(owner.repos.task->fetchTasks(project))) rows.insert(t.id, t);
        return rows;
    }
    QList<std::optional<QDateTime>> deadlines(const QList<TaskItem>& tasks) {
        const auto rows = stored();
        QList<std::optional<QDateTime>> out;
        for (const TaskItem& t : tasks) out.append(rows.value(t.id).deadline);
        return out;
    }
};

TEST_F(BulkEditLive, ADeadlineShiftAndItsUndoRestoreEveryRow) {
    const QList<TaskItem> tasks{
        create(owner, project, u"Draft"_s, test::at(2025, 3, 20, 9)),
        create(owner, project, u"Someday"_s),
        create(owner, project, u"Review"_s, test::at(2025, 3, 28, 17, 30)),
    };
    const auto command = BulkCommandParser::parse(u"posticipa di 1 settimana"_s, BulkParseContext{.now = test::wednesday()});
    ASSERT_TRUE(command);

    BulkEditRunner runner(owner.repos.task, sounds);
    const BulkEditResult result = test::finish(runner.apply(*command, tasks, owner.id()));
    EXPECT_EQ(result.summary, u"3 tasks · move deadline 1 week later"_s);
    // A week later on the wall clock, across the change to summer time.
    EXPECT_EQ(deadlines(tasks),
              (QList<std::optional<QDateTime>>{test::at(2025, 3, 27, 9), std::nullopt, test::at(2025, 4, 4, 17, 30)}));

    ASSERT_TRUE(result.undo);
    test::finish((*result.undo)());
    EXPECT_EQ(deadlines(tasks), (QList<std::optional<QDateTime>>{test::at(2025, 3, 20, 9), std::nullopt,
                                                                 test::at(2025, 3, 28, 17, 30)}));
}

TEST_F(BulkEditLive, ADeleteRefusedMidwayKeepsTheFirstAndLeavesTheRest) {
    test::Person other = test::Person::signUp();
    const QUuid theirProject = test::createProject(other, test::createBackendWorkspace(other.user));
    const TaskItem first = create(other, theirProject, u"Theirs, first"_s);
    const TaskItem notTheirs = create(owner, project, u"The owner's"_s);
    const TaskItem last = create(other, theirProject, u"Theirs, last"_s);

    BulkEditRunner runner(other.repos.task, sounds);
    const AppError error =
        test::failureOf(runner.apply(BulkCommand{{.verb = BulkVerb::delete_}, {}, false}, {first, notTheirs, last}, other.id()));
    EXPECT_EQ(error.userMessage(), u"That task was not yours to delete."_s);

    const auto ids = [](const QList<TaskItem>& tasks) {
        QList<QUuid> out;
        for (const TaskItem& t : tasks) out.append(t.id);
        return out;
    };
    EXPECT_EQ(ids(test::finish(other.repos.task->fetchTasks(theirProject))), QList<QUuid>{last.id});
    EXPECT_TRUE(stored().contains(notTheirs.id));
}

TEST_F(BulkEditLive, AssigningSomeoneAlreadyOnATaskSucceedsAndTheUndoSparesThatTask) {
    const TaskItem mine = create(owner, project, u"Mine already"_s);
    const TaskItem open = create(owner, project, u"Nobody's"_s);
    test::finish(owner.repos.task->addAssignee(mine.id, {owner.id()}, owner.id()));
    const auto rows = stored();

    const BulkAction assign{.verb = BulkVerb::assign, .assignee = ParsedAssignee{owner.id(), u"you"_s, {}, {}}};
    BulkEditRunner runner(owner.repos.task, sounds);
    const BulkEditResult result =
        test::finish(runner.apply(BulkCommand{assign, {}, false}, {rows.value(mine.id), rows.value(open.id)}, owner.id()));
    EXPECT_EQ(stored().value(open.id).assigneeIds(), QList<QUuid>{owner.id()});

    ASSERT_TRUE(result.undo);
    test::finish((*result.undo)());
    const auto after = stored();
    EXPECT_EQ(after.value(mine.id).assigneeIds(), QList<QUuid>{owner.id()});
    EXPECT_TRUE(after.value(open.id).assigneeIds().isEmpty());
}

}  // namespace
}  // namespace velmora
