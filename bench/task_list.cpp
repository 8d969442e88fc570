// A project's task list of 2,000 tasks with two assignees each, at 1,200 × 800, beside decoding
// the rows alone: opening (decode, model, layout and paint), one realtime status change (the
// model, the rows' move and the layout it asks for), and one viewport repaint while scrolling.
// The same three for the status board over the same view model.
//   bench_task_list --benchmark_min_time=1
// Limits: opening ≤ 1.3 × decoding; one update ≤ 1/50 of opening; a scroll repaint ≤ 4 ms.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include "backend/backend_test_support.h"
#include "foundation/json_coding.h"
#include "platform/app_fonts.h"
#include "repositories/repositories.h"
#include "tasks/status_board.h"
#include "tasks/task_list_view.h"
#include "tasks/task_list_view_model.h"
#include "tasks/task_status_menu.h"
#include "task_row_json.h"
#include "ui/theme.h"
#include "view_bench_main.h"

using namespace velmora;

namespace {

const QUuid project = QUuid::fromString(QStringLiteral("6f1c1e1a-0b0d-4c7a-9f3a-0c1d2e3f4a5b"));
constexpr int width = 1200;
constexpr int height = 800;

// The rows as the backend sends them, the statuses spread over the four sections.
const QByteArray& rows() {
    static const QByteArray bytes = [] {
        QList<TaskItem> tasks = decodeJsonBytes<QList<TaskItem>>(bench::taskRowsJson(2000, 2));
        for (qsizetype i = 0; i < tasks.size(); ++i) tasks[i].status = taskStatusOrder[size_t(i % 4)];
        return encodeJsonBytes(tasks);
    }();
    return bytes;
}

void settle() {
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void paint(QWidget& widget, QImage& image) {
    QPainter p(&image);
    widget.render(&p);
}

template <class View>
struct Screen {
    TaskListViewModel model{nullptr, project};
    View view{model};
    Screen() {
        model.setTasks(decodeJsonBytes<QList<TaskItem>>(rows()));
        view.resize(width, height);
        view.show();
        settle();
    }
};

// The first task between To do and Done, as the realtime feed hands it over.
RealtimeService::Change flipped(const TaskListViewModel& model, bool& done) {
    TaskItem task = model.tasks().first();
    task.status = done ? TaskStatus::todo : TaskStatus::done;
    task.assignees.reset();  // realtime rows carry none
    done = !done;
    return {.kind = RealtimeService::Change::Kind::update, .task = task};
}

void BM_DecodeRowsAlone(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(decodeJsonBytes<QList<TaskItem>>(rows()));
}
BENCHMARK(BM_DecodeRowsAlone)->Unit(benchmark::kMillisecond);

void BM_OpenList(benchmark::State& state) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        TaskListViewModel model(nullptr, project);
        model.setTasks(decodeJsonBytes<QList<TaskItem>>(rows()));
        TaskListView view(model);
        view.resize(width, height);
        view.show();
        view.rows()->doItemsLayout();
        paint(view, image);
    }
}
BENCHMARK(BM_OpenList)->Unit(benchmark::kMillisecond);

void BM_ListRealtimeUpdate(benchmark::State& state) {
    Screen<TaskListView> screen;
    bool done = false;
    for (auto _ : state) {
        screen.model.applyChange(flipped(screen.model, done));
        screen.view.rows()->doItemsLayout();
    }
}
BENCHMARK(BM_ListRealtimeUpdate)->Unit(benchmark::kMicrosecond);

void BM_ListScrollRepaint(benchmark::State& state) {
    Screen<TaskListView> screen;
    QScrollBar* bar = screen.view.rows()->verticalScrollBar();
    QWidget* viewport = screen.view.rows()->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        bar->setValue((step++ * 37) % std::max(1, bar->maximum()));
        paint(*viewport, image);
    }
}
BENCHMARK(BM_ListScrollRepaint)->Unit(benchmark::kMillisecond);

void BM_OpenBoard(benchmark::State& state) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        TaskListViewModel model(nullptr, project);
        model.setTasks(decodeJsonBytes<QList<TaskItem>>(rows()));
        TaskBoardView view(model, nullptr, nullptr);
        view.resize(width, height);
        view.show();
        settle();
        paint(view, image);
    }
}
BENCHMARK(BM_OpenBoard)->Unit(benchmark::kMillisecond);

void BM_BoardRealtimeUpdate(benchmark::State& state) {
    Screen<TaskBoardView> screen;
    bool done = false;
    for (auto _ : state) {
        screen.model.applyChange(flipped(screen.model, done));
        settle();
    }
}
BENCHMARK(BM_BoardRealtimeUpdate)->Unit(benchmark::kMicrosecond);

void BM_BoardScrollRepaint(benchmark::State& state) {
    Screen<TaskBoardView> screen;
    const QList<QScrollArea*> areas = screen.view.findChildren<QScrollArea*>();
    if (areas.isEmpty()) {
        state.SkipWithError("the board has no scroll area");
        return;
    }
    QScrollArea* area = areas.first();
    QWidget* viewport = area->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        area->verticalScrollBar()->setValue((step++ * 37) % std::max(1, area->verticalScrollBar()->maximum()));
        settle();
        paint(*viewport, image);
    }
}
BENCHMARK(BM_BoardScrollRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return velmora::bench::runViewBenchmarks(argc, argv); }
