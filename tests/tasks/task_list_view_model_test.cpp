// The task list's view model on the recording transport: realtime changes, the edits with
// their rollbacks, reordering, status changes with sounds and the outbox, deletions, the
// selection's bulk changes and the texts quick add leaves.
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "task_list_test_support.h"

#include "foundation/json_coding.h"
#include "foundation/user_defaults.h"
#include "platform/task_sounds.h"
#include "platform/testing/recording_sound_players.h"
#include "repositories/repository_test_support.h"
#include "stores/snapshot_cache.h"
#include "sync/pending_writes_rig.h"
#include "tasks/task_list_view_model.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QUuid idOf(int n) { return test::listIdOf(n); }
const QUuid project = test::listProject;
TaskItem taskOf(int n, TaskStatus status = TaskStatus::todo) { return test::listTaskOf(n, status); }

QByteArray rowOf(const TaskItem& task) { return encodeJsonBytes(task); }

QStringList titles(const QList<TaskItem>& tasks) {
    QStringList out;
    for (const TaskItem& task : tasks) out.append(task.title);
    return out;
}

struct TaskListModelTest : test::RepositoryHarness {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(u"defaults.json"_s)};
    testing::RecordingSoundPlayers players;
    TaskSounds sounds{&defaults, players.factory(), clock};
    SnapshotCache snapshots{dir.filePath(u"Snapshots"_s)};
    TaskListViewModel model{bundle.task, project, std::nullopt, std::nullopt, nullptr, CaptureService::from(bundle)};

    void SetUp() override {
        RepositoryHarness::SetUp();
        // A status write also tells a linked GitHub issue; none here, so replies stay in order.
        Repositories withoutGitHub = bundle;
        withoutGitHub.github = nullptr;
        Repositories::setCurrent(withoutGitHub);
        model.setSounds(&sounds);
        model.setSnapshotCache(&snapshots);
    }
    void TearDown() override {
        test::drain();
        RepositoryHarness::TearDown();
    }
    void show(QList<TaskItem> tasks) {
        model.setTasks(tasks);
        rc.transport->clear();
    }
    QJsonObject sentBody(int i = 0) const { return test::bodyOf(requests()[i]).toObject(); }
};

// ---- realtime changes

TEST_F(TaskListModelTest, RealtimeChangesAreFoldedInPlace) {
    using Change = RealtimeService::Change;
    TaskAssignee ann{.id = idOf(70), .taskId = idOf(1), .profile = std::nullopt};
    TaskItem first = taskOf(1);
    first.assignees = QList<TaskAssignee>{ann};
    TaskItem renamed = taskOf(1);
    renamed.title = u"Renamed"_s;
    TaskItem movedAway = taskOf(2);
    movedAway.projectId = idOf(901);
    TaskItem elsewhere = taskOf(5);
    elsewhere.projectId = idOf(901);
    struct Case {
        const char* what;
        Change change;
        bool result;
        QStringList titles;
    };
    const QList<Case> cases{
        {"an update without assignees keeps them", {.kind = Change::Kind::update, .task = renamed}, true,
         {u"Renamed"_s, u"Task 2"_s}},
        {"a task moved to another project leaves", {.kind = Change::Kind::update, .task = movedAway}, true, {u"Task 1"_s}},
        {"a new task of this project is appended", {.kind = Change::Kind::insert, .task = taskOf(3)}, true,
         {u"Task 1"_s, u"Task 2"_s, u"Task 3"_s}},
        {"another project's new task changes nothing", {.kind = Change::Kind::insert, .task = elsewhere}, false,
         {u"Task 1"_s, u"Task 2"_s}},
        {"a deletion removes the task", {.kind = Change::Kind::delete_, .recordId = idOf(2)}, true, {u"Task 1"_s}},
        {"a deletion of an unlisted task", {.kind = Change::Kind::delete_, .recordId = idOf(9)}, false,
         {u"Task 1"_s, u"Task 2"_s}},
        {"another table", {.table = RealtimeService::Table::projects, .kind = Change::Kind::delete_, .recordId = idOf(1)},
         false, {u"Task 1"_s, u"Task 2"_s}},
    };
    for (const Case& c : cases) {
        show({first, taskOf(2)});
        QSignalSpy changed(&model, &TaskListViewModeling::tasksChanged);
        EXPECT_EQ(model.applyChange(c.change), c.result) << c.what;
        EXPECT_EQ(titles(model.tasks()), c.titles) << c.what;
        EXPECT_EQ(changed.count(), 1) << c.what << ": announced whether or not the list changed";
    }
    show({first, taskOf(2)});
    model.applyChange({.kind = Change::Kind::update, .task = renamed});
    EXPECT_EQ(model.task(idOf(1))->assignees, QList<TaskAssignee>{ann});
}

TEST_F(TaskListModelTest, EqualAssignmentsAreSilentAndEditsInPlaceAlwaysNotify) {
    show({taskOf(1)});
    QSignalSpy changed(&model, &TaskListViewModeling::tasksChanged);
    QSignalSpy selection(&model, &TaskListViewModeling::selectionChanged);
    QSignalSpy message(&model, &TaskListViewModel::errorMessageChanged);
    model.setTasks({taskOf(1)});
    model.setSelection({});
    model.setErrorMessage(std::nullopt);
    EXPECT_EQ(changed.count() + selection.count() + message.count(), 0);
    model.applyRichNote({idOf(1), std::nullopt});  // the same document: still two observed changes
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(model.task(idOf(1))->richNoteLoaded);
    model.applyRichNote({idOf(9), std::nullopt});
    EXPECT_EQ(changed.count(), 2);
}

// ---- the edit flow

TEST_F(TaskListModelTest, EditsShowAtOnceAndTakeTheStoredRow) {
    const QDateTime day(QDate(2025, 3, 4), QTime(0, 0), Qt::UTC);
    struct Case {
        const char* what;
        std::function<QCoro::Task<void>()> edit;
        QJsonObject body;
        std::function<bool(const TaskItem&)> shown;
    };
    const QList<Case> cases{
        {"priority", [&] { return model.setPriority(TaskPriority::high, idOf(1)); }, {{u"priority"_s, u"high"_s}},
         [](const TaskItem& t) { return t.priority == TaskPriority::high; }},
        {"deadline cleared", [&] { return model.setDeadline(PatchField<QDateTime>::clear(), idOf(1)); },
         {{u"deadline"_s, QJsonValue::Null}}, [](const TaskItem& t) { return !t.deadline; }},
        {"estimate without minutes", [&] { return model.setEstimate(std::nullopt, idOf(1)); },
         {{u"estimated_minutes"_s, QJsonValue::Null}}, [](const TaskItem& t) { return !t.estimatedMinutes; }},
        {"title trimmed", [&] { return model.rename(u" \n Brief\t\u2028"_s, idOf(1)); }, {{u"title"_s, u"Brief"_s}},
         [](const TaskItem& t) { return t.title == u"Brief"_s; }},
        {"blank description", [&] { return model.setDescription(std::nullopt, u"  \n"_s, idOf(1)); },
         {{u"description"_s, QJsonValue::Null}, {u"description_rich"_s, QJsonValue::Null}},
         [](const TaskItem& t) { return !t.description && !t.descriptionRich; }},
        {"start date cleared", [&] { return model.setStartDate(PatchField<QDateTime>::clear(), idOf(1)); },
         {{u"start_date"_s, QJsonValue::Null}}, [](const TaskItem& t) { return !t.startDate; }},
    };
    for (const Case& c : cases) {
        TaskItem before = taskOf(1);
        before.deadline = day;
        before.estimatedMinutes = 30;
        before.description = u"Old"_s;
        before.startDate = day;
        show({before, taskOf(2)});
        TaskItem stored = before;
        stored.title = u"Stored row"_s;
        reply(rowOf(stored));
        std::optional<TaskItem> firstShown;
        const auto watch = QObject::connect(&model, &TaskListViewModeling::entryChanged, [&](const QUuid& id) {
            if (!firstShown) firstShown = model.task(id);
        });
        test::finish(c.edit());
        QObject::disconnect(watch);
        ASSERT_TRUE(firstShown) << c.what;
        EXPECT_TRUE(c.shown(*firstShown)) << c.what << ": shown before the answer, " << firstShown->title.toStdString();
        ASSERT_EQ(lines().size(), 1) << c.what;
        EXPECT_TRUE(lines()[0].startsWith(u"PATCH tasks?"_s)) << c.what;
        EXPECT_EQ(sentBody(), c.body) << c.what;
        EXPECT_EQ(*model.task(idOf(1)), stored) << c.what << ": the stored row replaces the entry";
        EXPECT_FALSE(model.errorMessage()) << c.what;
    }
}

TEST_F(TaskListModelTest, AFailedEditPutsTheEntryBackAndACancelledOneSaysNothing) {
    TaskItem before = taskOf(1);
    before.priority = TaskPriority::low;
    show({before});
    refuse();
    test::finish(model.setPriority(TaskPriority::high, idOf(1)));
    EXPECT_EQ(*model.task(idOf(1)), before);
    EXPECT_EQ(model.errorMessage(), std::optional<QString>(u"[42501] refused"_s));

    rc.transport->enqueueFailure(TransportError::cancelled());
    test::finish(model.rename(u"New"_s, idOf(1)));
    EXPECT_EQ(*model.task(idOf(1)), before);
    EXPECT_FALSE(model.errorMessage()) << "a cancellation clears the line";
}

TEST_F(TaskListModelTest, NothingIsSentForAnUnlistedTaskOrABlankTitle) {
    show({taskOf(1)});
    QSignalSpy changed(&model, &TaskListViewModeling::tasksChanged);
    test::finish(model.setPriority(TaskPriority::high, idOf(9)));
    test::finish(model.rename(u" \t\n"_s, idOf(1)));
    test::finish(model.moveToProject(idOf(1), project));  // its own project
    test::finish(model.setStatus(TaskStatus::done, taskOf(9)));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(TaskListModelTest, AnAnswerLandsOnTheEntryFoundAgainById) {
    show({taskOf(1), taskOf(2)});
    TaskItem stored = taskOf(2);
    stored.title = u"Stored"_s;
    // The list changes between the local change and the answer (a refresh, a realtime row).
    const auto meanwhile = [&](QList<TaskItem> next) {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(&model, &TaskListViewModeling::entryChanged, [&, once, next] {
            QObject::disconnect(*once);
            model.setTasks(next);
        });
    };
    reply(rowOf(stored));
    meanwhile({taskOf(2), taskOf(3), taskOf(1)});
    test::finish(model.setPriority(TaskPriority::high, idOf(2)));
    EXPECT_EQ(titles(model.tasks()), (QStringList{u"Stored"_s, u"Task 3"_s, u"Task 1"_s}));

    refuse();
    meanwhile({taskOf(1)});  // the task went: its copy is not put back
    test::finish(model.setPriority(TaskPriority::low, idOf(3)));
    EXPECT_EQ(titles(model.tasks()), QStringList{u"Task 1"_s});
    EXPECT_TRUE(model.errorMessage());
}

TEST_F(TaskListModelTest, MovingToAnotherProjectLeavesTheListOnlyOnceAccepted) {
    show({taskOf(1), taskOf(2)});
    model.setSelection({idOf(1), idOf(2)});
    refuse();
    test::finish(model.moveToProject(idOf(1), idOf(901)));
    EXPECT_EQ(titles(model.tasks()), (QStringList{u"Task 1"_s, u"Task 2"_s}));
    reply(rowOf(taskOf(1)));
    test::finish(model.moveToProject(idOf(1), idOf(901)));
    EXPECT_EQ(titles(model.tasks()), QStringList{u"Task 2"_s});
    EXPECT_EQ(model.selection(), QSet<QUuid>{idOf(2)});
}

// ---- reordering

TEST_F(TaskListModelTest, ReorderGroupsByStatusAndStoresEveryPosition) {
    show({taskOf(1, TaskStatus::done), taskOf(2), taskOf(3, TaskStatus::review), taskOf(4), taskOf(5)});
    for (int i = 0; i < 5; ++i) reply("[]");
    // To do holds 2, 4, 5: the last goes first.
    test::finish(model.reorder(TaskStatus::todo, {2}, 0));
    EXPECT_EQ(titles(model.tasks()), (QStringList{u"Task 5"_s, u"Task 2"_s, u"Task 4"_s, u"Task 3"_s, u"Task 1"_s}));
    ASSERT_EQ(lines().size(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sentBody(i), (QJsonObject{{u"position"_s, i}}));
    EXPECT_TRUE(lines()[0].contains(uuidUpper(idOf(5)), Qt::CaseInsensitive) || lines()[0].contains(uuidLower(idOf(5))));
}

TEST_F(TaskListModelTest, AReorderFailingMidwayPutsTheOldListBack) {
    const QList<TaskItem> old{taskOf(1), taskOf(2), taskOf(3), taskOf(4)};
    show(old);
    reply("[]");
    reply("[]");
    refuse();
    test::finish(model.reorder(TaskStatus::todo, {0, 1}, 4));
    EXPECT_EQ(lines().size(), 3) << "one request per task, stopping at the failure";
    EXPECT_EQ(model.tasks(), old);
    EXPECT_EQ(model.errorMessage(), std::optional<QString>(u"[42501] refused"_s));
}

// ---- status changes and deletions

TEST_F(TaskListModelTest, StatusChangesCueTheirSoundAndTakeTheStoredRow) {
    struct Case {
        TaskStatus from, to;
        QStringList played;
    };
    const QList<Case> cases{
        {TaskStatus::review, TaskStatus::done, {u"task-complete"_s}},
        {TaskStatus::done, TaskStatus::todo, {u"task-uncomplete"_s}},
        {TaskStatus::todo, TaskStatus::inProgress, {}},
    };
    for (const Case& c : cases) {
        show({taskOf(1, c.from)});
        players.played.clear();
        clock.advance(std::chrono::seconds(1));  // past the sounds' 0.4 s gap
        reply(rowOf(taskOf(1, c.to)));
        test::finish(model.setStatus(c.to, taskOf(1, c.from)));
        EXPECT_EQ(players.played, c.played);
        EXPECT_EQ(model.task(idOf(1))->status, c.to);
        EXPECT_EQ(lines().filter(u"PATCH"_s).size(), 1);
    }
    show({taskOf(1)});
    refuse();
    test::finish(model.setStatus(TaskStatus::done, taskOf(1)));
    EXPECT_EQ(model.task(idOf(1))->status, TaskStatus::todo) << "refused: the old status is back";
    EXPECT_EQ(model.errorMessage(), std::optional<QString>(u"[42501] refused"_s));
}

TEST_F(TaskListModelTest, AStatusChangeWhileOfflineStaysAndWaitsInTheOutbox) {
    test::PendingWritesRig rig(rc.client, dir.filePath(u"Outbox"_s), u"127.0.0.1"_s);
    PendingWrites::setShared(&rig.service);
    test::finish(rig.service.bind(idOf(800)));
    rc.transport->clear();
    show({taskOf(1)});
    rc.transport->enqueueFailure(TransportError(TransportError::Kind::other, u"The network connection was lost."_s));
    test::finish(model.setStatus(TaskStatus::done, taskOf(1)));
    EXPECT_EQ(model.task(idOf(1))->status, TaskStatus::done);
    EXPECT_FALSE(model.errorMessage());
    ASSERT_EQ(rig.outbox.writes().size(), 1);
    EXPECT_EQ(rig.outbox.writes()[0].mutation, Mutation::setTaskStatus(idOf(1), TaskStatus::done));

    // A deletion is never queued.
    rc.transport->enqueueFailure(TransportError(TransportError::Kind::other, u"The network connection was lost."_s));
    test::finish(model.deleteTask(taskOf(1)));
    EXPECT_EQ(model.tasks().size(), 1);
    EXPECT_TRUE(model.errorMessage());
    EXPECT_EQ(rig.outbox.writes().size(), 1);
    PendingWrites::setShared(nullptr);
}

TEST_F(TaskListModelTest, AFailedDeletionBringsTheWholeListBack) {
    const QList<TaskItem> old{taskOf(1), taskOf(2)};
    show(old);
    refuse();
    test::finish(model.deleteTask(taskOf(2)));
    EXPECT_EQ(model.tasks(), old);
    EXPECT_TRUE(model.errorMessage());
}

TEST_F(TaskListModelTest, BulkChangesRunInListOrder) {
    show({taskOf(1), taskOf(2, TaskStatus::done), taskOf(3)});
    model.setSelection({idOf(3), idOf(2), idOf(1)});
    reply(rowOf(taskOf(1, TaskStatus::done)));
    reply(rowOf(taskOf(3, TaskStatus::done)));
    test::finish(model.setStatusForSelection(TaskStatus::done));
    ASSERT_EQ(lines().size(), 2) << "the task already done is skipped";
    EXPECT_TRUE(lines()[0].contains(uuidLower(idOf(1)), Qt::CaseInsensitive));
    EXPECT_TRUE(lines()[1].contains(uuidLower(idOf(3)), Qt::CaseInsensitive));
    EXPECT_EQ(model.selection().size(), 3);

    rc.transport->clear();
    for (int i = 0; i < 3; ++i) reply(test::idRows({idOf(i + 1)}));
    test::finish(model.deleteSelection());
    ASSERT_EQ(lines().size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(lines()[i].startsWith(u"DELETE tasks?"_s)) << lines()[i].toStdString();
    EXPECT_TRUE(model.tasks().isEmpty());
    EXPECT_TRUE(model.selection().isEmpty());
}

// ---- quick add

TEST(TaskListQuickAdd, OutcomeMessages) {
    struct Case {
        QStringList names;
        bool refused;
        bool quickAdd;
        std::optional<QString> message;
    };
    const QString both = u"Left Sam, Alex unassigned: more than one teammate answers to that name."_s;
    const QList<Case> cases{
        {{}, false, true, std::nullopt},
        {{u"Sam"_s}, false, true, u"Left Sam unassigned: more than one teammate answers to that name."_s},
        {{u"Sam"_s, u"Alex"_s}, true, true, both},
        {{}, true, true, u"The task is in, the time did not stick."_s},
        {{}, true, false, std::nullopt},
        {{u"Sam"_s, u"Alex"_s}, false, false, both},
    };
    for (const Case& c : cases) {
        CaptureService::Outcome outcome;
        outcome.unresolvedNames = c.names;
        outcome.blockRefused = c.refused;
        EXPECT_EQ(TaskListViewModel::outcomeMessage(outcome, c.quickAdd), c.message);
    }
}

TEST_F(TaskListModelTest, QuickAddOfBlankTextOrNoTitleDoesNothing) {
    for (const QString& text : {u"   \t"_s, u""_s, u" > "_s}) {
        test::finish(model.quickAdd(text));
        EXPECT_TRUE(lines().isEmpty()) << text.toStdString();
        EXPECT_FALSE(model.errorMessage());
    }
}

}  // namespace
}  // namespace velmora
