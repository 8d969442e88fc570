// Decoding 10,000 task rows with their assignees into TaskItem, and encoding them back, as the
// task stores and snapshot caches do on every load and save.
#include "models/task_item.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

QByteArray taskRows(int count) {
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        if (i) out += ',';
        const QByteArray id = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        const QByteArray user = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        const QByteArray other = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
        out += R"({"id":")" + id + R"(","project_id":"6f1c1e1a-0b0d-4c7a-9f3a-0c1d2e3f4a5b","title":"Write the quarterly report )" +
               QByteArray::number(i) +
               R"(","description":"Numbers from finance, then the summary","status":"in_progress","priority":"high",)"
               R"("start_date":"2025-03-01","deadline":"2025-03-07T17:00:00+00:00","estimated_minutes":90,)"
               R"("created_by":")" + user + R"(","completed_at":null,"reschedule_count":2,"nudge_count":0,)"
               R"("parent_task_id":null,"series_id":null,"occurrence_date":null,"position":)" + QByteArray::number(i) +
               R"(,"source":"gmail","external_ref":null,"template_task_id":null,"template_baseline":null,)"
               R"("graph_x":12.5,"graph_y":null,"created_at":"2025-02-27T08:15:02.123456+00:00",)"
               R"("updated_at":"2025-03-01T10:00:00.654321+00:00","actual_minutes":null,"left_off":null,)"
               R"("left_off_at":null,"left_off_by":null,"parked_at":null,"assignees":[)";
        for (const QByteArray& person : {user, other}) {
            if (person != user) out += ',';
            out += R"({"id":")" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + R"(","task_id":")" + id +
                   R"(","user_id":")" + person + R"(","assigned_by":")" + user +
                   R"(","assigned_at":"2025-02-27T08:15:02.5+00:00","profile":{"id":")" + person +
                   R"(","email":"ada@example.com","full_name":"Ada Lovelace","avatar_url":null,"avatar_ring":"gold","kind":"human"}})";
        }
        out += "]}";
    }
    return out + "]";
}

const QByteArray& rows() {
    static const QByteArray bytes = taskRows(10000);
    return bytes;
}

const QList<TaskItem>& decodedRows() {
    static const QList<TaskItem> tasks = decodeJsonBytes<QList<TaskItem>>(rows());
    return tasks;
}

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
        QByteArray bytes = jsonBytes(encodeJson(tasks));
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_EncodeTaskRows)->Unit(benchmark::kMillisecond);

// The records' own share of encoding: each row to its JSON object, without building the list.
void BM_EncodeTaskObjects(benchmark::State& state) {
    const QList<TaskItem>& tasks = decodedRows();
    for (auto _ : state) {
        for (const TaskItem& t : tasks) {
            QJsonValue value = encodeJson(t);
            benchmark::DoNotOptimize(value);
        }
    }
}
BENCHMARK(BM_EncodeTaskObjects)->Unit(benchmark::kMillisecond);

void BM_RoundTripTaskRows(benchmark::State& state) {
    for (auto _ : state) {
        const QList<TaskItem> tasks = decodeJsonBytes<QList<TaskItem>>(rows());
        QList<TaskItem> back = decodeJsonBytes<QList<TaskItem>>(jsonBytes(encodeJson(tasks)));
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
