// Handing the search index the same 2,000 tasks and 100 projects again, as the today store does
// on every snapshot: unchanged items should cost only their link text, a hash and a lookup.
#include "app/spotlight_index.h"
#include "platform/testing/recording_search_index.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

using namespace velmora;

namespace {

struct Lists {
    QList<TaskItem> tasks;
    QList<Project> projects;
};

Lists lists(int taskCount, int projectCount) {
    Lists out;
    for (int p = 0; p < projectCount; ++p) {
        Project project;
        project.id = QUuid::createUuid();
        project.name = QStringLiteral("Project %1").arg(p);
        out.projects.append(project);
    }
    for (int t = 0; t < taskCount; ++t) {
        TaskItem task;
        task.id = QUuid::createUuid();
        task.projectId = out.projects[t % projectCount].id;
        task.title = QStringLiteral("Write the quarterly report %1").arg(t);
        task.deadline = QDateTime(QDate(2025, 3, 7), QTime(17, 0), Qt::UTC);
        out.tasks.append(task);
    }
    return out;
}

void BM_IndexUnchanged(benchmark::State& state) {
    const Lists data = lists(int(state.range(0)), 100);
    testing::RecordingSearchIndex sink;
    SpotlightIndex index(sink);
    const QUuid workspace = QUuid::createUuid();
    QCoro::waitFor(index.index(data.tasks, data.projects, workspace));
    for (auto _ : state) QCoro::waitFor(index.index(data.tasks, data.projects, workspace));
    state.SetItemsProcessed(state.iterations() * (data.tasks.size() + data.projects.size()));
}
BENCHMARK(BM_IndexUnchanged)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
