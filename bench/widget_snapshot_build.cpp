// Building the widgets' snapshot from 5,000 tasks and 300 blocks, as the today store does on
// the GUI thread after every refresh; the budget is 5 ms.
#include "bridge/widget_snapshot_builder.h"

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

WidgetSnapshotBuilder::Input input() {
    WidgetSnapshotBuilder::Input in;
    in.now = QDateTime(QDate(2025, 3, 4), QTime(10, 0), Qt::UTC);
    in.userId = QUuid::createUuid();
    const QUuid project = QUuid::createUuid();
    in.projectNames.insert(project, QStringLiteral("Launch"));
    for (int t = 0; t < 5000; ++t) {
        TaskItem task;
        task.id = QUuid::createUuid();
        task.projectId = project;
        task.title = QStringLiteral("Task %1").arg(t);
        task.createdBy = *in.userId;
        if (t % 3 == 0) task.deadline = in.now.addSecs((t % 7 - 3) * 3600);
        if (t % 5 == 0) task.startDate = in.now.addDays(-(t % 4));
        in.tasks.append(task);
        if (t % 2 == 0) in.scheduledTaskIds.insert(task.id);
    }
    for (int b = 0; b < 300; ++b) {
        CalendarBlock block;
        block.id = QUuid::createUuid();
        block.taskId = in.tasks[b * 7].id;
        block.startTime = in.now.addSecs((b % 48) * 900);
        block.endTime = block.startTime.addSecs(1800);
        in.blocks.append(block);
    }
    return in;
}

void BM_BuildSnapshot(benchmark::State& state) {
    const WidgetSnapshotBuilder::Input in = input();
    for (auto _ : state) benchmark::DoNotOptimize(WidgetSnapshotBuilder::build(in));
}
BENCHMARK(BM_BuildSnapshot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
