// The status board and the dependency marks it carries: load keys and loads of the marks
// (through the recording transport), the chips' texts, column widths, drops, the cards' inputs,
// the landing of a task that has just arrived in Done, and the board over a task list.
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "foundation/uuid_text.h"
#include "repositories/repository_test_support.h"
#include "tasks/dependency_marks_loader.h"
#include "tasks/dependency_marks_view.h"
#include "tasks/status_board.h"
#include "tasks/task_status_menu.h"
#include "tasks/task_list_double.h"
#include "ui/palette.h"
#include "ui/ui_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

QUuid idOf(int n) { return QUuid::fromString(u"{00000000-0000-4000-8000-%1}"_s.arg(n, 12, 10, QChar(u'0'))); }

TaskItem taskOf(int n, TaskStatus status, const QString& title = {}) {
    TaskItem task;
    task.id = idOf(n);
    task.projectId = idOf(900);
    task.title = title.isEmpty() ? u"Task %1"_s.arg(n) : title;
    task.status = status;
    return task;
}

DependencyTask dep(int n, TaskStatus status) { return {idOf(n), u"Task %1"_s.arg(n), status}; }

// ---- load keys and loads

TEST(DependencyMarksLoaderKey, IdsAndStatusesOnly) {
    const TaskItem a = taskOf(1, TaskStatus::todo);
    const TaskItem b = taskOf(2, TaskStatus::inProgress);
    TaskItem renamed = a;
    renamed.title = u"Renamed"_s;
    renamed.deadline = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    TaskItem finished = a;
    finished.status = TaskStatus::done;
    const QString upperA = uuidUpper(a.id), upperB = uuidUpper(b.id);
    struct Case {
        QList<TaskItem> tasks;
        int rev;
        QString key;
    };
    const QList<Case> cases{
        {{}, 0, u"#0"_s},
        {{a, b}, 0, upperA + u"todo"_s + upperB + u"in_progress#0"_s},
        {{b, a}, 3, upperB + u"in_progress"_s + upperA + u"todo#3"_s},
        {{renamed, b}, 0, upperA + u"todo"_s + upperB + u"in_progress#0"_s},
        {{finished}, 12, upperA + u"done#12"_s},
    };
    for (const Case& c : cases) EXPECT_EQ(DependencyMarksLoader::loadKey(c.tasks, c.rev), c.key);
}

struct MarksLoad : test::RepositoryHarness {
    QList<DependencyMarksLoader::Marks> written;
    DependencyMarksLoader loader{[this](DependencyMarksLoader::Marks m) { written.append(std::move(m)); }, nullptr,
                                 bundle.taskDetail};

    static QByteArray linkRow(const QUuid& id, const TaskItem& waiting, const TaskItem& blocker) {
        const auto embedded = [](const TaskItem& t) {
            return u"{\"id\":\""_s + uuidUpper(t.id) + u"\",\"title\":\""_s + t.title + u"\",\"status\":\""_s +
                   QString(rawValue(t.status)) + u"\"}"_s;
        };
        return (u"{\"id\":\""_s + uuidUpper(id) + u"\",\"task_id\":\""_s + uuidUpper(waiting.id) +
                u"\",\"blocked_by_task_id\":\""_s + uuidUpper(blocker.id) + u"\",\"blocked_by\":"_s + embedded(blocker) +
                u",\"dependent\":"_s + embedded(waiting) + u"}"_s)
            .toUtf8();
    }
};

TEST_F(MarksLoad, ALinkAcrossTwoChunksIsCountedOnce) {
    QList<TaskItem> tasks;
    for (int i = 1; i <= 61; ++i) tasks.append(taskOf(i, TaskStatus::todo));
    // Task 61 (second chunk) waits on task 1 (first chunk): both reads return the link.
    const QByteArray row = "[" + linkRow(idOf(500), tasks[60], tasks[0]) + "]";
    reply(row);
    reply(row);
    test::finish(loader.load(tasks, CancellationToken()));
    EXPECT_EQ(requests().size(), 2);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0].value(idOf(61)).waitingOn.size(), 1);
    EXPECT_EQ(written[0].value(idOf(1)).unlocks.size(), 1);
    EXPECT_EQ(written[0].size(), 2);
}

TEST_F(MarksLoad, EmptyListsClearWithoutARequestAndCancelledOrFailedLoadsNeverWrite) {
    test::finish(loader.load({}, CancellationToken()));
    EXPECT_TRUE(requests().isEmpty());
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].isEmpty());

    CancellationToken cancelled;
    cancelled.cancel();
    reply("[]");
    test::finish(loader.load({taskOf(1, TaskStatus::todo)}, cancelled));
    refuse();
    test::finish(loader.load({taskOf(1, TaskStatus::todo)}, CancellationToken()));
    EXPECT_EQ(written.size(), 1);
}

TEST_F(MarksLoad, ReloadsOnStatusesAndLinkChangesButNotOnTitles) {
    const TaskItem blocker = taskOf(1, TaskStatus::inProgress);
    const TaskItem waiting = taskOf(2, TaskStatus::todo);
    rc.transport->setFallback(HttpResponse{200, {{"Content-Type", "application/json"}}, "[" + linkRow(idOf(500), waiting, blocker) + "]"});
    loader.setTasks({blocker, waiting});
    loader.setActive(true);
    test::drain();
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written.last().value(waiting.id).waitingOn.size(), 1);

    TaskItem renamed = waiting;
    renamed.title = u"Renamed"_s;
    loader.setTasks({blocker, renamed});
    test::drain();
    EXPECT_EQ(requests().size(), 1);

    // The blocker is marked done in the same list: the waiting task is ready.
    TaskItem done = blocker;
    done.status = TaskStatus::done;
    auto doneJson = blocker;
    doneJson.status = TaskStatus::done;
    rc.transport->setFallback(HttpResponse{200, {{"Content-Type", "application/json"}}, "[" + linkRow(idOf(500), waiting, doneJson) + "]"});
    loader.setTasks({done, renamed});
    test::drain();
    EXPECT_EQ(requests().size(), 2);
    EXPECT_TRUE(written.last().value(waiting.id).ready);
    EXPECT_TRUE(written.last().value(waiting.id).waitingOn.isEmpty());

    NotificationCenter::defaultCenter().post(notifications::velmoraLinksChanged);
    test::drain();
    EXPECT_EQ(loader.linksRev(), 1);
    EXPECT_EQ(requests().size(), 3);
    EXPECT_TRUE(loader.currentKey().endsWith(u"#1"_s));
}

TEST(DependencyMarksSummary, LinesInOrder) {
    struct Case {
        DependencyMarks marks;
        QString summary;
    };
    const QList<Case> cases{
        {DependencyMarks::none, u""_s},
        {{{dep(1, TaskStatus::todo), dep(2, TaskStatus::review)}, {}, false}, u"Waiting on Task 1, Task 2"_s},
        {{{}, {dep(3, TaskStatus::todo)}, true}, u"Unlocks Task 3\nEverything it waited on is done."_s},
        {{{dep(1, TaskStatus::todo)}, {dep(3, TaskStatus::todo)}, false}, u"Waiting on Task 1\nUnlocks Task 3"_s},
        {{{}, {}, true}, u"Everything it waited on is done."_s},
    };
    for (const Case& c : cases) EXPECT_EQ(DependencyMarksView::summary(c.marks), c.summary);

    DependencyMarksView view(DependencyMarks::none);
    EXPECT_EQ(view.sizeHint(), QSize(0, 0));
    view.setMarks({{dep(1, TaskStatus::todo)}, {}, true});
    EXPECT_GT(view.sizeHint().width(), 0);
    EXPECT_EQ(view.toolTip(), u"Waiting on Task 1"_s);
}

TEST(DependencyMarksOfBoard, ReadyOnlyForToDoAndNeverUnlocksWhenDone) {
    const QUuid a = idOf(1), b = idOf(2);
    TaskDependency link{.id = idOf(500), .taskId = b, .blockedByTaskId = a};
    link.blockedByTask = dep(1, TaskStatus::done);
    link.dependentTask = dep(2, TaskStatus::todo);
    for (const auto& [status, ready] : QList<std::pair<TaskStatus, bool>>{
             {TaskStatus::todo, true}, {TaskStatus::inProgress, false}, {TaskStatus::review, false}, {TaskStatus::done, false}}) {
        const auto marks = DependencyMarks::compute({{a, TaskStatus::done}, {b, status}}, {link});
        EXPECT_EQ(marks.value(b).ready, ready);
        EXPECT_TRUE(marks.value(a).unlocks.isEmpty());  // a done task unlocks nothing
    }
}

// ---- the board's pieces

TEST(StatusBoardLayout, ColumnWidths) {
    const QList<std::tuple<double, qsizetype, double>> cases{
        {1200, 4, 280}, {1600, 4, 360}, {900, 4, 260}, {0, 4, 260}, {-50, 4, 260},
        {std::numeric_limits<double>::infinity(), 4, 260}, {600, 1, 360}, {500, 0, 360}};
    for (const auto& [width, n, expected] : cases) EXPECT_EQ(StatusBoard::columnWidth(width, n), expected) << width;
}

TEST(StatusBoardLayout, DropsTakeTheFirstItemAsAUuid) {
    const QUuid id = idOf(7);
    const QString upper = uuidUpper(id);
    const QList<std::pair<QStringList, std::optional<QUuid>>> cases{
        {{}, std::nullopt},
        {{u"not a task"_s}, std::nullopt},
        {{upper}, id},
        {{uuidLower(id)}, id},
        {{upper, u"junk"_s}, id},
        {{u"junk"_s, upper}, std::nullopt},
    };
    for (const auto& [items, expected] : cases) EXPECT_EQ(BoardColumn::droppedTaskId(items), expected) << items.join(u'|').toStdString();

    std::unique_ptr<QMimeData> payload(BoardCard::dragPayload(id));
    EXPECT_EQ(payload->text(), upper);
    EXPECT_EQ(BoardColumn::textItems(*payload), QStringList{upper});
}

TEST(StatusBoardLayout, ProjectLabelsNeedANameThatIsNotBlank) {
    const TaskItem task = taskOf(1, TaskStatus::todo);
    EXPECT_FALSE(BoardColumn::projectLabel(task, {}, {}));
    EXPECT_FALSE(BoardColumn::projectLabel(task, {{task.projectId, u" \n\t"_s}}, {}));
    const auto label = BoardColumn::projectLabel(task, {{task.projectId, u"  Launch "_s}}, {{task.projectId, u"#FF6B54"_s}});
    ASSERT_TRUE(label);
    EXPECT_EQ(label->name, u"Launch"_s);
    EXPECT_EQ(label->hex, u"#FF6B54"_s);
    EXPECT_FALSE(BoardColumn::projectLabel(task, {{task.projectId, u"Launch"_s}}, {})->hex);
}

TEST(TaskStatusMenu, CurrentIsTickedAndChoosingItChangesNothing) {
    QMenu menu;
    QList<TaskStatus> chosen;
    TaskStatusMenuItems{TaskStatus::review, [&](TaskStatus s) { chosen.append(s); }}.addTo(menu);
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 4);
    QStringList titles;
    for (QAction* a : actions) titles.append(a->text());
    EXPECT_EQ(titles, (QStringList{u"To do"_s, u"In progress"_s, u"Review"_s, u"Done"_s}));
    EXPECT_FALSE(actions[2]->icon().isNull());
    EXPECT_TRUE(actions[0]->icon().isNull());
    actions[2]->trigger();
    actions[3]->trigger();
    EXPECT_EQ(chosen, QList<TaskStatus>{TaskStatus::done});
}

// ---- the board as a whole

struct Board : test::RepositoryHarness {
    test::MotionClock motion;
    StatusBoard board{nullptr, bundle.taskDetail};
    QList<std::pair<QUuid, TaskStatus>> statusCalls;
    QList<QUuid> selected;

    void SetUp() override {
        RepositoryHarness::SetUp();
        board.setOnSetStatus([this](QUuid id, TaskStatus s) { statusCalls.append({id, s}); });
        board.setOnSelect([this](QUuid id) { selected.append(id); });
        board.resize(1200, 700);
    }
    BoardColumn* column(TaskStatus s) const {
        for (BoardColumn* c : board.columns())
            if (c->status() == s) return c;
        return nullptr;
    }
};

TEST_F(Board, ShowsFourColumnsWithCountsHintsAndCards) {
    board.setGroups(groupByStatus({taskOf(1, TaskStatus::todo), taskOf(2, TaskStatus::todo), taskOf(3, TaskStatus::done)}));
    board.show();
    test::drain();
    ASSERT_EQ(board.columns().size(), 4);
    QStringList titles;
    for (BoardColumn* c : board.columns()) titles.append(c->title());
    EXPECT_EQ(titles, (QStringList{u"To do"_s, u"In progress"_s, u"Review"_s, u"Done"_s}));
    EXPECT_EQ(column(TaskStatus::todo)->countText(), u"2"_s);
    EXPECT_FALSE(column(TaskStatus::todo)->showsHint());
    EXPECT_EQ(column(TaskStatus::review)->countText(), u"0"_s);
    EXPECT_TRUE(column(TaskStatus::review)->showsHint());
    EXPECT_EQ(column(TaskStatus::todo)->width(), 280);
    // Done when first shown: in place, no landing.
    BoardCard* done = column(TaskStatus::done)->card(idOf(3));
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->landed());
    EXPECT_EQ(done->scheme(), ColorScheme::light);
    // The marks read went out once for all the tasks.
    EXPECT_EQ(requests().size(), 1);

    board.setGroups({});
    EXPECT_TRUE(board.columns().isEmpty());
}

TEST_F(Board, DropsAndMenusReportStatusesAndClicksSelect) {
    board.setGroups(groupByStatus({taskOf(1, TaskStatus::todo)}));
    BoardColumn* todo = column(TaskStatus::todo);
    EXPECT_FALSE(todo->drop({u"nope"_s}));
    EXPECT_FALSE(todo->drop({}));
    EXPECT_TRUE(todo->drop({uuidUpper(idOf(1)), u"x"_s}));  // its own column: the same status again
    EXPECT_TRUE(column(TaskStatus::review)->drop({uuidUpper(idOf(1))}));
    QMenu menu;
    todo->card(idOf(1))->fillMenu(menu);
    menu.actions()[1]->trigger();
    EXPECT_EQ(statusCalls, (QList<std::pair<QUuid, TaskStatus>>{
                               {idOf(1), TaskStatus::todo}, {idOf(1), TaskStatus::review}, {idOf(1), TaskStatus::inProgress}}));
    emit todo->card(idOf(1))->clicked(idOf(1));
    EXPECT_EQ(selected, QList<QUuid>{idOf(1)});
}

TEST_F(Board, AStatusChangeRebuildsOnlyThatCard) {
    QList<TaskItem> tasks;
    for (int i = 1; i <= 5; ++i) tasks.append(taskOf(i, TaskStatus::todo));
    board.setGroups(groupByStatus(tasks));
    BoardCard* kept = column(TaskStatus::todo)->card(idOf(2));
    tasks[0].status = TaskStatus::review;
    board.setGroups(groupByStatus(tasks));
    EXPECT_EQ(column(TaskStatus::todo)->card(idOf(2)), kept);
    EXPECT_TRUE(column(TaskStatus::review)->card(idOf(1)));
    EXPECT_EQ(column(TaskStatus::todo)->cards().size(), 4);

    // A renamed task keeps its place with a new card.
    board.show();
    test::drain();
    const QRect place = column(TaskStatus::todo)->card(idOf(3))->geometry();
    tasks[2].title = u"Renamed"_s;
    board.setGroups(groupByStatus(tasks));
    test::drain();
    BoardCard* renamed = column(TaskStatus::todo)->card(idOf(3));
    EXPECT_EQ(renamed->task().title, u"Renamed"_s);
    EXPECT_TRUE(renamed->isVisible());
    EXPECT_EQ(renamed->geometry().top(), place.top());
    EXPECT_EQ(column(TaskStatus::todo)->card(idOf(2)), kept);
}

TEST_F(Board, ATaskMovedIntoDoneLandsEachTimeItArrives) {
    TaskItem task = taskOf(1, TaskStatus::review);
    board.setGroups(groupByStatus({task}));
    board.show();
    test::drain();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        task.status = TaskStatus::done;
        board.setGroups(groupByStatus({task}));
        test::drain();
        BoardCard* card = column(TaskStatus::done)->card(task.id);
        ASSERT_TRUE(card);
        EXPECT_FALSE(card->landed());
        EXPECT_EQ(card->landing(), 0);
        EXPECT_FALSE(board.arrivals().arrived().contains(task.id));
        motion.advance(16ms);
        EXPECT_TRUE(card->landed());
        motion.advance(2000ms);
        EXPECT_NEAR(card->landing(), 1, 1e-3);
        task.status = TaskStatus::review;
        board.setGroups(groupByStatus({task}));
        test::drain();
    }
}

TEST_F(Board, WithReduceMotionTheArrivalIsUsedUpInPlace) {
    AnimationDriver::shared().setReduceMotionOverride(true);
    TaskItem task = taskOf(1, TaskStatus::review);
    board.setGroups(groupByStatus({task}));
    board.show();
    task.status = TaskStatus::done;
    board.setGroups(groupByStatus({task}));
    test::drain();
    BoardCard* card = column(TaskStatus::done)->card(task.id);
    EXPECT_TRUE(card->landed());
    EXPECT_TRUE(board.arrivals().arrived().isEmpty());
}

TEST(BoardCardInputs, DotsAndDueLines) {
    DoneArrivals arrivals;
    TaskItem task = taskOf(1, TaskStatus::todo);
    for (const auto& [priority, dot] : QList<std::pair<TaskPriority, bool>>{
             {TaskPriority::high, true}, {TaskPriority::medium, false}, {TaskPriority::low, true}}) {
        task.priority = priority;
        EXPECT_EQ(BoardCard(task, false, DependencyMarks::none, std::nullopt, arrivals).hasPriorityDot(), dot);
    }
    EXPECT_FALSE(BoardCard(task, false, DependencyMarks::none, std::nullopt, arrivals).dueText());
    const QDateTime day(QDate(2025, 3, 12), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(BoardCard::dueText(day, QLocale(QLocale::English, QLocale::UnitedKingdom)), u"12 Mar"_s);
    EXPECT_EQ(BoardCard::dueText(day, QLocale(QLocale::English, QLocale::UnitedStates)), u"Mar 12"_s);
    task.deadline = QDateTime(QDate(2000, 1, 1), QTime(9, 0), Qt::UTC);
    EXPECT_EQ(BoardCard(task, false, DependencyMarks::none, std::nullopt, arrivals).dueColor(), ShellPalette::coral);
    task.status = TaskStatus::done;
    EXPECT_EQ(BoardCard(task, false, DependencyMarks::none, std::nullopt, arrivals).dueColor(), ShellPalette::muted);
}

using ListModel = test::TaskListDouble;

TEST_F(Board, TheTaskBoardViewFollowsItsList) {
    ListModel list;
    list.rows = {taskOf(1, TaskStatus::todo), taskOf(2, TaskStatus::todo)};
    TaskBoardView view(list, nullptr, bundle.taskDetail);
    StatusBoard* b = view.board();
    const auto cardOf = [&](int n) {
        for (BoardColumn* c : b->columns())
            if (BoardCard* card = c->card(idOf(n))) return card;
        return static_cast<BoardCard*>(nullptr);
    };
    emit cardOf(1)->clicked(idOf(1));
    EXPECT_TRUE(cardOf(1)->isSelected());
    list.selected = {idOf(1), idOf(2)};
    emit list.selectionChanged();
    EXPECT_FALSE(cardOf(1)->isSelected());
    EXPECT_FALSE(cardOf(2)->isSelected());

    b->columns()[3]->drop({uuidUpper(idOf(2))});
    b->columns()[3]->drop({uuidUpper(idOf(99))});  // not in the list: ignored
    test::drain();
    EXPECT_EQ(list.writes, (QList<std::pair<TaskStatus, QUuid>>{{TaskStatus::done, idOf(2)}}));
    EXPECT_TRUE(b->columns()[3]->card(idOf(2)));
}

}  // namespace
}  // namespace velmora
