// Handling one realtime change of a `tasks` row (decoding it, the echo check, the counters, the
// task-changed announcement) beside a plain decode of the same row: from Qt's JSON object the
// realtime message already holds, and from its bytes.
//   bench_realtime_rows --benchmark_min_time=1
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include "backend/supabase_client.h"
#include "backend/testing/recording_transport.h"
#include "foundation/json_coding.h"
#include "models/task_item.h"
#include "sync/realtime_service.h"
#include "task_row_json.h"

using namespace velmora;

namespace {

// A realtime row is the table's row alone: no embedded assignees.
QByteArray rowBytes() {
    QJsonObject row = QJsonDocument::fromJson(bench::taskRowsJson(1, 1)).array().first().toObject();
    row.remove(QStringLiteral("assignees"));
    return QJsonDocument(row).toJson(QJsonDocument::Compact);
}

void HandleRealtimeTaskRow(benchmark::State& state) {
    SupabaseClient client(BackendConfig{QUrl(QStringLiteral("https://bench.example.co")), QStringLiteral("anon")},
                          std::make_shared<RecordingTransport>());
    RealtimeService feed(client);
    const QJsonObject row = QJsonDocument::fromJson(rowBytes()).object();
    for (auto _ : state) feed.handle(RealtimeService::Table::tasks, RealtimeService::Change::Kind::update, row);
    if (!feed.lastChange() || !feed.lastChange()->task) state.SkipWithError("the row did not decode");
}

void DecodeTaskItemFromObject(benchmark::State& state) {
    const QJsonObject row = QJsonDocument::fromJson(rowBytes()).object();
    for (auto _ : state) benchmark::DoNotOptimize(decodeJson<TaskItem>(QJsonValue(row)));
}

void DecodeTaskItemFromBytes(benchmark::State& state) {
    const QByteArray bytes = rowBytes();
    for (auto _ : state) benchmark::DoNotOptimize(decodeJsonBytes<TaskItem>(bytes));
}

BENCHMARK(HandleRealtimeTaskRow);
BENCHMARK(DecodeTaskItemFromObject);
BENCHMARK(DecodeTaskItemFromBytes);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
