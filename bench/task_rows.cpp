// Decoding 10,000 task rows with their assignees into TaskItem, and encoding them back, as the
// task stores and snapshot caches do on every load and save.
#include "models/task_item.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include "task_row_json.h"

using namespace velmora;

namespace {

const QByteArray& rows() {
    static const QByteArray bytes = bench::taskRowsJson(10000, 2);
    return bytes;
}

const QList<TaskItem>& decodedRows() {
    static const QList<TaskItem> tasks = decodeJsonBytes<QList<TaskItem>>(rows());
    return tasks;
}

// The yardstick for decoding: Qt's own parse of the same bytes, without building any record.
void BM_ParseOnlyQJsonDocument(benchmark::State& state) {
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(rows());
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * rows().size());
}
BENCHMARK(BM_ParseOnlyQJsonDocument)->Unit(benchmark::kMillisecond);

// The reader's own share: parsing and checking the same bytes, without building any record.
void BM_ParseOnlyJsonDocument(benchmark::State& state) {
    for (auto _ : state) {
        JsonDocument doc = JsonDocument::parse(rows());
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * rows().size());
}
BENCHMARK(BM_ParseOnlyJsonDocument)->Unit(benchmark::kMillisecond);

void BM_DecodeTaskRows(benchmark::State& state) {
    for (auto _ : state) {
        QList<TaskItem> tasks = decodeJsonBytes<QList<TaskItem>>(rows());
        if (tasks.size() != 10000) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(tasks);
    }
    state.SetBytesProcessed(state.iterations() * rows().size());
}
BENCHMARK(BM_DecodeTaskRows)->Unit(benchmark::kMillisecond);

void BM_EncodeTaskRows(benchmark::State& state) {
    const QList<TaskItem>& tasks = decodedRows();
    for (auto _ : state) {
        QByteArray bytes = encodeJsonBytes(tasks);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_EncodeTaskRows)->Unit(benchmark::kMillisecond);

// The yardstick for encoding: Qt writing an already-built array of the same rows.
void BM_WriteBuiltQJsonArray(benchmark::State& state) {
    const QJsonArray array = encodeJson(decodedRows()).toArray();
    for (auto _ : state) {
        QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_WriteBuiltQJsonArray)->Unit(benchmark::kMillisecond);

// The slow path kept for bodies built by hand: the same rows as Qt's values.
void BM_EncodeTaskRowsToQt(benchmark::State& state) {
    const QList<TaskItem>& tasks = decodedRows();
    for (auto _ : state) {
        QJsonValue value = encodeJson(tasks);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_EncodeTaskRowsToQt)->Unit(benchmark::kMillisecond);

void BM_RoundTripTaskRows(benchmark::State& state) {
    for (auto _ : state) {
        const QList<TaskItem> tasks = decodeJsonBytes<QList<TaskItem>>(rows());
        QList<TaskItem> back = decodeJsonBytes<QList<TaskItem>>(encodeJsonBytes(tasks));
        if (back.size() != tasks.size()) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_RoundTripTaskRows)->Unit(benchmark::kMillisecond);

void BM_HashTaskRows(benchmark::State& state) {
    const QList<TaskItem>& tasks = decodedRows();
    for (auto _ : state) {
        size_t h = 0;
        for (const TaskItem& t : tasks) h ^= qHash(t);
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_HashTaskRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
