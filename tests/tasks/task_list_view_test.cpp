// The task list's views offscreen: the paced tick on the test clock, the rows following the model
// with row signals (never a reset), the list's texts and menus, the container's placard, field
// and alert, and the status badge.
#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "task_list_test_support.h"

#include "foundation/user_defaults.h"
#include "repositories/repository_test_support.h"
#include "stores/snapshot_cache.h"
#include "tasks/status_board.h"
#include "tasks/task_done_pacing.h"
#include "tasks/task_list_item_model.h"
#include "tasks/task_list_view.h"
#include "tasks/task_list_view_model.h"
#include "tasks/task_status_badge.h"
#include "tasks/tasks_container_view.h"
#include "ui/shell_button.h"
#include "ui/spinner.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

QUuid idOf(int n) { return test::listIdOf(n); }
const QUuid project = test::listProject;
TaskItem taskOf(int n, TaskStatus status = TaskStatus::todo) { return test::listTaskOf(n, status); }

QStringList actionTexts(const QMenu& menu) {
    QStringList out;
    for (QAction* action : menu.actions()) out.append(action->isSeparator() ? u"-"_s : action->text());
    return out;
}

// ---- pacing

TEST(TaskDonePacingTest, TicksArePacedOnTheClock) {
    struct Case {
        const char* what;
        TaskStatus status;
        bool reduceMotion;
        std::optional<TaskStatus> atOnce;  // written at once, never pending
    };
    const QList<Case> cases{
        {"an open task", TaskStatus::todo, false, std::nullopt},
        {"a task in review goes to done", TaskStatus::review, false, std::nullopt},
        {"an un-tick", TaskStatus::done, false, TaskStatus::todo},
        {"reduce motion", TaskStatus::inProgress, true, TaskStatus::done},
    };
    for (const Case& c : cases) {
        TestClock clock;
        ScopedClock scoped(clock);
        TaskDonePacing pacing;
        QList<TaskStatus> writes;
        pacing.tick(idOf(1), c.status, c.reduceMotion, [&](TaskStatus s) { writes.append(s); });
        if (c.atOnce) {
            EXPECT_EQ(writes, QList<TaskStatus>{*c.atOnce}) << c.what;
            EXPECT_FALSE(pacing.isPending(idOf(1))) << c.what;
            continue;
        }
        EXPECT_TRUE(pacing.isPending(idOf(1))) << c.what;
        pacing.tick(idOf(1), c.status, c.reduceMotion, [&](TaskStatus s) { writes.append(s); });  // ignored
        clock.advance(699ms);
        test::drain();
        EXPECT_TRUE(writes.isEmpty()) << c.what;
        clock.advance(1ms);
        test::drain();
        EXPECT_EQ(writes, QList<TaskStatus>{TaskStatus::done}) << c.what;
        clock.advance(3999ms);
        test::drain();
        EXPECT_TRUE(pacing.isPending(idOf(1))) << c.what;
        clock.advance(1ms);
        test::drain();
        EXPECT_FALSE(pacing.isPending(idOf(1))) << c.what;
        EXPECT_EQ(writes.size(), 1) << c.what << ": one row never starts two paced writes";
    }
}

// ---- the rows and the views

struct TaskListViews : test::RepositoryHarness {
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(u"defaults.json"_s)};
    SnapshotCache snapshots{dir.filePath(u"Snapshots"_s)};
    TaskListViewModel model{bundle.task, project, std::nullopt, std::nullopt, nullptr, CaptureService::from(bundle)};

    void SetUp() override {
        RepositoryHarness::SetUp();
        model.setSnapshotCache(&snapshots);
    }
    void TearDown() override {
        test::drain();
        RepositoryHarness::TearDown();
    }
};

TEST_F(TaskListViews, RowsFollowTheModelWithRowSignals) {
    model.setTasks({taskOf(1), taskOf(2), taskOf(3, TaskStatus::done)});
    TaskListItemModel rows(model);
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(rows.rowCount(), 5);  // To do, 1, 2, Done, 3
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy moved(&rows, &QAbstractItemModel::rowsMoved);
    QSignalSpy data(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&rows, &QAbstractItemModel::rowsInserted);

    // A realtime status change: one row moves into the Done section.
    TaskItem finished = taskOf(1, TaskStatus::done);
    model.applyChange({.kind = RealtimeService::Change::Kind::update, .task = finished});
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(data.count(), 1);
    EXPECT_EQ(rows.rowOf(idOf(1)), 3);
    EXPECT_EQ(rows.row(3).task->status, TaskStatus::done);
    EXPECT_EQ(rows.row(3).status, TaskStatus::done);

    // A rename in place: one row's data.
    TaskItem renamed = taskOf(2);
    renamed.title = u"Renamed"_s;
    model.applyChange({.kind = RealtimeService::Change::Kind::update, .task = renamed});
    EXPECT_EQ(data.count(), 2);
    EXPECT_EQ(rows.data(rows.index(rows.rowOf(idOf(2)))).toString(), u"Renamed"_s);

    // An insert appends a row in its section.
    model.applyChange({.kind = RealtimeService::Change::Kind::insert, .task = taskOf(4, TaskStatus::review)});
    EXPECT_EQ(inserted.count(), 1) << "the Review header and the row, together";
    EXPECT_EQ(inserted.first()[2].toInt() - inserted.first()[1].toInt(), 1);
    EXPECT_EQ(rows.data(rows.index(rows.headerRow(TaskStatus::review))).toString(), u"Review"_s);
    EXPECT_EQ(reset.count(), 0);

    // A whole list keeps the rows that stayed.
    model.setTasks({taskOf(4, TaskStatus::review)});
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(TaskListViews, TheListShowsSectionsMenusAndTheSelectionBar) {
    TaskItem late = taskOf(2, TaskStatus::review);
    late.deadline = QDateTime(QDate(2025, 2, 27), QTime(15, 30), Qt::UTC);
    model.setTasks({taskOf(1), late, taskOf(3, TaskStatus::done)});
    TaskListView view(model);
    view.resize(600, 400);
    view.show();
    test::drain();
    QStringList shown;
    for (const TaskListItemModel::Row& row : view.itemModel()->rows())
        shown.append(row.task ? row.task->title : u"# "_s + view.itemModel()->data(view.itemModel()->index(int(shown.size()))).toString());
    EXPECT_EQ(shown, (QStringList{u"# To do"_s, u"Task 1"_s, u"# Review"_s, u"Task 2"_s, u"# Done"_s, u"Task 3"_s}));
    EXPECT_EQ(TaskRowDelegate::deadlineText(*late.deadline, u"en_GB"_s), u"27 Feb, 15:30"_s);

    QMenu menu;
    view.fillRowMenu(menu, idOf(2));
    EXPECT_EQ(actionTexts(menu), (QStringList{u"To do"_s, u"In progress"_s, u"Review"_s, u"Done"_s, u"-"_s, u"Delete"_s}));
    EXPECT_FALSE(menu.actions()[2]->icon().isNull()) << "the current status carries the checkmark";

    EXPECT_TRUE(view.selectionBar()->isHidden());
    model.select(idOf(1));
    EXPECT_TRUE(view.selectionBar()->isHidden()) << "one selected task shows no bar";
    EXPECT_EQ(view.rows()->selectionModel()->selectedIndexes().size(), 1);
    model.setSelection({idOf(1), idOf(2)});
    EXPECT_FALSE(view.selectionBar()->isHidden());
    EXPECT_EQ(view.selectionText(), u"2 selected"_s);
    QMenu move;
    view.fillMoveMenu(move);
    EXPECT_EQ(actionTexts(move), (QStringList{u"To do"_s, u"In progress"_s, u"Review"_s, u"Done"_s}));

    // Choosing rows in the view writes the model's selection.
    view.rows()->selectionModel()->clearSelection();
    EXPECT_TRUE(model.selection().isEmpty());
    view.rows()->selectionModel()->select(view.itemModel()->index(view.itemModel()->rowOf(idOf(3))),
                                          QItemSelectionModel::Select);
    EXPECT_EQ(model.selection(), QSet<QUuid>{idOf(3)});

    // A whole new list from the backend keeps the selection (the open task stays open).
    model.setTasks({taskOf(9), taskOf(3, TaskStatus::done)});
    EXPECT_EQ(model.selection(), QSet<QUuid>{idOf(3)});
    EXPECT_EQ(view.rows()->selectionModel()->selectedIndexes().size(), 1);
}

TEST_F(TaskListViews, DraggedRowsReorderOnlyInsideTheirSection) {
    model.setTasks({taskOf(1), taskOf(2), taskOf(3), taskOf(4, TaskStatus::done)});
    TaskListView view(model);
    for (int i = 0; i < 4; ++i) reply("[]");
    // Rows: To do(0) 1(1) 2(2) 3(3) Done(4) 4(5). Task 3 dropped before Task 1.
    EXPECT_TRUE(view.dropRows({idOf(3)}, 1));
    test::drain();
    QStringList order;
    for (const TaskItem& task : model.tasks()) order.append(task.title);
    EXPECT_EQ(order, (QStringList{u"Task 3"_s, u"Task 1"_s, u"Task 2"_s, u"Task 4"_s}));
    rc.transport->clear();
    EXPECT_FALSE(view.dropRows({idOf(4)}, 1)) << "never into another section";
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(TaskListViews, TheContainerShowsThePlacardTheFieldAndTheBoard) {
    reply("[]");
    TasksContainerView container(model, defaults);
    container.resize(700, 500);
    container.show();
    EXPECT_EQ(TasksPlacard::title, u"No tasks yet"_s);
    EXPECT_EQ(TasksPlacard::description, u"Add your first task below."_s);
    EXPECT_EQ(container.field()->placeholderText(), u"Add a task"_s);
    EXPECT_TRUE(container.placard()->isVisibleTo(&container)) << "no load running, no tasks";
    model.setLoading(true);
    EXPECT_TRUE(container.spinner()->isVisibleTo(&container));
    EXPECT_FALSE(container.placard()->isVisibleTo(&container));
    model.setLoading(false);

    container.field()->setText(u" \t "_s);
    EXPECT_FALSE(container.addButton()->isEnabled());
    container.submit();
    EXPECT_TRUE(container.field()->text().isEmpty());
    EXPECT_TRUE(lines().isEmpty()) << "blank text adds nothing";

    EXPECT_TRUE(container.list());
    defaults.setValue(TasksContainerView::boardModeKey, true);
    EXPECT_TRUE(container.board());
    EXPECT_FALSE(container.list());
    model.setTasks({taskOf(1)});
    EXPECT_FALSE(container.placard()->isVisibleTo(&container));
    EXPECT_EQ(container.board()->board()->columns().size(), 4);
}

TEST(TaskStatusBadgeTest, InteractiveBadgesSayHowToChangeThem) {
    TaskStatusBadge plain(TaskStatus::review);
    EXPECT_FALSE(plain.isInteractive());
    EXPECT_TRUE(plain.toolTip().isEmpty());
    TaskStatusBadge badge(TaskStatus::review, [](TaskStatus) {});
    EXPECT_EQ(badge.toolTip(), u"Status: Review. Click to change it"_s);
    EXPECT_GT(badge.sizeHint().width(), plain.sizeHint().width()) << "the chevron";
    EXPECT_EQ(taskStatusColor(TaskStatus::review).resolve(ColorScheme::light), taskStatusColor(TaskStatus::review).resolve(ColorScheme::dark));
    EXPECT_NE(taskStatusColor(TaskStatus::done).resolve(ColorScheme::light), taskStatusColor(TaskStatus::done).resolve(ColorScheme::dark));
}

}  // namespace
}  // namespace velmora
