// A status board of 400 tasks (100 per column) at 1,400 × 900: one card dragged from To do to
// Review. The redraw case runs what the event loop does next (layout, then a repaint of the dirty
// region only); the whole-frame case lays out and draws all 1,400 × 900 instead. Only that card is
// rebuilt. Beside them: building the whole board, the update and layout alone, and one frame of
// the unchanged board.
//   bench_board_status_change --benchmark_min_time=1
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "backend/backend_test_support.h"
#include "platform/app_fonts.h"
#include "repositories/repositories.h"
#include "tasks/status_board.h"
#include "tasks/task_status_menu.h"
#include "ui/theme.h"
#include "view_bench_main.h"

using namespace velmora;

namespace {

QList<TaskItem> boardTasks() {
    QList<TaskItem> tasks;
    for (int i = 0; i < 400; ++i) {
        TaskItem t;
        t.id = QUuid::createUuid();
        t.title = QStringLiteral("Task number %1 with a title long enough to wrap once").arg(i);
        t.status = taskStatusOrder[size_t(i % 4)];
        t.priority = TaskPriority(i % 3);
        if (i % 5 == 0) t.deadline = QDateTime(QDate(2030, 3, 1 + i % 28), QTime(9, 0), Qt::UTC);
        tasks.append(t);
    }
    return tasks;
}

// The board on screen (offscreen platform), as the app shows it.
void showBoard(StatusBoard& board) {
    board.resize(1400, 900);
    board.show();
    QApplication::processEvents();
}

// What the event loop does after a change: a card made for a visible column shows through a queued
// call, then the layout runs, the dirty region repaints and the replaced card is deleted.
void runPending() {
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The whole board drawn into an image once laid out (queued shows and layout, no repaint).
void frame(StatusBoard& board, QImage& image) {
    QApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPainter p(&image);
    board.render(&p);
}

// Counts the widgets painted, to show how much of the board a redraw touches.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    qint64 paints = 0;
};

// The first task goes from To do to Review, or back, and the board gets the new groups.
void moveFirstTask(StatusBoard& board, QList<TaskItem>& tasks, bool& there) {
    tasks[0].status = there ? TaskStatus::todo : TaskStatus::review;
    there = !there;
    board.setGroups(groupByStatus(tasks));
}

// The counter's paints per iteration.
benchmark::Counter perIteration(qint64 count) { return benchmark::Counter(double(count), benchmark::Counter::kAvgIterations); }

void BM_BuildWholeBoard(benchmark::State& state) {
    const QList<TaskStatusGroup> groups = groupByStatus(boardTasks());
    QImage image(1400, 900, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        StatusBoard board;
        board.setGroups(groups);
        showBoard(board);
        frame(board, image);
    }
}
BENCHMARK(BM_BuildWholeBoard)->Unit(benchmark::kMillisecond);

void BM_OneStatusChange(benchmark::State& state) {
    QList<TaskItem> tasks = boardTasks();
    StatusBoard board;
    board.setGroups(groupByStatus(tasks));
    showBoard(board);
    QImage image(1400, 900, QImage::Format_ARGB32_Premultiplied);
    frame(board, image);
    PaintCounter counter;
    bool there = false;
    for (auto _ : state) {
        moveFirstTask(board, tasks, there);
        frame(board, image);
    }
    state.counters["widgets_painted"] = perIteration(counter.paints);
}
BENCHMARK(BM_OneStatusChange)->Unit(benchmark::kMillisecond);

// The same change, then what the event loop does next: the new card's queued show, the layout,
// one repaint through the window's backing store of the region the change dirtied (the two
// columns' visible cards that moved, and their counts), and the old card's deletion. This is the
// redraw a user waits for; the whole-frame case above draws every visible widget instead.
void BM_OneStatusChangeRepaint(benchmark::State& state) {
    QList<TaskItem> tasks = boardTasks();
    StatusBoard board;
    board.setGroups(groupByStatus(tasks));
    showBoard(board);
    runPending();
    PaintCounter counter;
    bool there = false;
    for (auto _ : state) {
        moveFirstTask(board, tasks, there);
        runPending();
    }
    state.counters["widgets_painted"] = perIteration(counter.paints);
}
BENCHMARK(BM_OneStatusChangeRepaint)->Unit(benchmark::kMillisecond);

// The same change without drawing: what the update and the layout cost on their own.
void BM_OneStatusChangeLayoutOnly(benchmark::State& state) {
    QList<TaskItem> tasks = boardTasks();
    StatusBoard board;
    board.setGroups(groupByStatus(tasks));
    showBoard(board);
    bool there = false;
    for (auto _ : state) {
        moveFirstTask(board, tasks, there);
        QApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_OneStatusChangeLayoutOnly)->Unit(benchmark::kMillisecond);

// Drawing the board once, unchanged.
void BM_DrawOnly(benchmark::State& state) {
    StatusBoard board;
    board.setGroups(groupByStatus(boardTasks()));
    showBoard(board);
    QImage image(1400, 900, QImage::Format_ARGB32_Premultiplied);
    frame(board, image);
    for (auto _ : state) frame(board, image);
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return velmora::bench::runViewBenchmarks(argc, argv); }
