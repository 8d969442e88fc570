// Decoding 10,000 task-shaped rows through the codec helpers, against parsing the same bytes
// with QJsonDocument alone. Parsing with simdjson and decoding should cost at most half of
// the bare Qt parse.
#include "foundation/json_coding.h"
#include "foundation/json_value.h"
#include "foundation/shared_enums.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include "task_row_json.h"

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

struct BenchProfile {
    QUuid id;
    std::optional<QString> email, fullName, avatarUrl;
    static BenchProfile fromJson(const JsonIn& in) {
        return {in.required<QUuid>("id"_L1), in.optional<QString>("email"_L1), in.optional<QString>("full_name"_L1),
                in.optional<QString>("avatar_url"_L1)};
    }
    void toJson(JsonOut&) const {}
};

struct BenchAssignee {
    QUuid id, taskId, userId;
    std::optional<QUuid> assignedBy;
    std::optional<QDateTime> assignedAt;
    std::optional<BenchProfile> profile;
    static BenchAssignee fromJson(const JsonIn& in) {
        return {in.required<QUuid>("id"_L1),           in.required<QUuid>("task_id"_L1),
                in.required<QUuid>("user_id"_L1),      in.optional<QUuid>("assigned_by"_L1),
                in.optional<QDateTime>("assigned_at"_L1), in.optional<BenchProfile>("profile"_L1)};
    }
    void toJson(JsonOut&) const {}
};

struct BenchTask {
    QUuid id, projectId;
    QString title;
    std::optional<QString> description;
    std::optional<JSONValue> descriptionRich;
    TaskStatus status;
    TaskPriority priority;
    std::optional<QDateTime> startDate, deadline;
    std::optional<qint64> estimatedMinutes;
    std::optional<QUuid> createdBy;
    std::optional<QDateTime> completedAt;
    qint64 rescheduleCount, nudgeCount;
    std::optional<QUuid> parentTaskId, seriesId;
    std::optional<QDateTime> occurrenceDate;
    std::optional<qint64> position;
    std::optional<TaskSource> source;
    std::optional<QString> externalRef;
    std::optional<QUuid> templateTaskId;
    std::optional<double> graphX, graphY;
    QDateTime createdAt, updatedAt;
    std::optional<qint64> actualMinutes;
    std::optional<QString> leftOff;
    std::optional<QDateTime> leftOffAt;
    std::optional<QUuid> leftOffBy;
    std::optional<QDateTime> parkedAt;
    std::optional<QList<BenchAssignee>> assignees;

    static BenchTask fromJson(const JsonIn& in) {
        return {
            in.required<QUuid>("id"_L1),
            in.required<QUuid>("project_id"_L1),
            in.required<QString>("title"_L1),
            in.optional<QString>("description"_L1),
            in.optional<JSONValue>("description_rich"_L1),
            in.defaulted("status"_L1, TaskStatus::todo),
            in.defaulted("priority"_L1, TaskPriority::medium),
            in.optional<QDateTime>("start_date"_L1),
            in.optional<QDateTime>("deadline"_L1),
            in.optional<qint64>("estimated_minutes"_L1),
            in.optional<QUuid>("created_by"_L1),
            in.optional<QDateTime>("completed_at"_L1),
            in.defaulted<qint64>("reschedule_count"_L1, 0),
            in.defaulted<qint64>("nudge_count"_L1, 0),
            in.optional<QUuid>("parent_task_id"_L1),
            in.optional<QUuid>("series_id"_L1),
            in.optional<QDateTime>("occurrence_date"_L1),
            in.optional<qint64>("position"_L1),
            in.optional<TaskSource>("source"_L1),
            in.optional<QString>("external_ref"_L1),
            in.optional<QUuid>("template_task_id"_L1),
            in.optional<double>("graph_x"_L1),
            in.optional<double>("graph_y"_L1),
            in.defaulted("created_at"_L1, distantPast()),
            in.defaulted("updated_at"_L1, distantPast()),
            in.optional<qint64>("actual_minutes"_L1),
            in.optional<QString>("left_off"_L1),
            in.optional<QDateTime>("left_off_at"_L1),
            in.optional<QUuid>("left_off_by"_L1),
            in.optional<QDateTime>("parked_at"_L1),
            in.optional<QList<BenchAssignee>>("assignees"_L1),
        };
    }
    void toJson(JsonOut&) const {}
};

const QByteArray& rows() {
    static const QByteArray bytes = bench::taskRowsJson(10000, 1);
    return bytes;
}

void BM_ParseOnly(benchmark::State& state) {
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(rows());
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * rows().size());
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_ParseAndDecode(benchmark::State& state) {
    for (auto _ : state) {
        QList<BenchTask> tasks = decodeJsonBytes<QList<BenchTask>>(rows());
        if (tasks.size() != 10000) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(tasks);
    }
    state.SetBytesProcessed(state.iterations() * rows().size());
}
BENCHMARK(BM_ParseAndDecode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
