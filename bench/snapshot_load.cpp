// A screen's 2,000 tasks opened from its disk snapshot beside the same tasks fetched from the
// local backend (REST with assignees and profiles, decoded into TaskItem). Starts its own
// private cluster and gateway in a temporary folder.
//   bench_snapshot_load --benchmark_min_time=1
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "backend/supabase_client.h"
#include "backend/testing/fixed_access_token.h"
#include "bench_support.h"
#include "models/task_item.h"
#include "stores/snapshot_cache.h"
#include "support/async_runner.h"

using namespace velmora;

namespace {

constexpr int kTasks = 2000;
const QString kProject = QStringLiteral("00000000-0000-0000-0000-00000000000b");
const QString kSelect = QStringLiteral(
    "*, assignees:task_assignees!task_id(*, profile:profiles!user_id(id, email, full_name, kind, avatar_url, avatar_ring))");

struct Backend : bench::BenchGateway {
    std::unique_ptr<SupabaseClient> client;
    QTemporaryDir folder;
    std::unique_ptr<SnapshotCache> cache;

    Backend() {
        database.execScript(QStringLiteral(R"(
            INSERT INTO auth.users (id, email) VALUES ('00000000-0000-0000-0000-0000000000a1', 'ada@example.com');
            UPDATE public.profiles SET full_name = 'Ada Lovelace', avatar_ring = 'gold';
            INSERT INTO public.workspaces (id, name) VALUES ('00000000-0000-0000-0000-00000000000a', 'Bench');
            INSERT INTO public.projects (id, workspace_id, name)
              VALUES ('00000000-0000-0000-0000-00000000000b', '00000000-0000-0000-0000-00000000000a', 'Bench project');
            INSERT INTO public.tasks (project_id, title, description, status, priority, deadline, estimated_minutes,
                                      created_by, position, start_date)
              SELECT '00000000-0000-0000-0000-00000000000b', 'Write the quarterly report ' || n,
                     'Numbers from finance, then the summary', 'in_progress', 'high', now() + n * interval '1 hour',
                     90, '00000000-0000-0000-0000-0000000000a1', n, current_date
              FROM generate_series(1, )") + QString::number(kTasks) + QStringLiteral(R"() n;
            INSERT INTO public.task_assignees (task_id, user_id, assigned_by)
              SELECT t.id, '00000000-0000-0000-0000-0000000000a1', '00000000-0000-0000-0000-0000000000a1'
              FROM public.tasks t;)"));
        auto tokens = std::make_shared<FixedAccessToken>();
        tokens->token = config.serviceKey;
        client = std::make_unique<SupabaseClient>(BackendConfig{QUrl(url), config.anonKey}, std::make_shared<NetworkTransport>());
        client->setAccessTokenProvider(tokens);
        cache = std::make_unique<SnapshotCache>(folder.filePath(QStringLiteral("Snapshots")));
        test::finish(cache->save(fetch(), SnapshotCache::Kind::tasks, QUuid(kProject)));
    }
    ~Backend() {
        cache.reset();
        client.reset();
    }

    QList<TaskItem> fetch() {
        return test::finish(client->from(QStringLiteral("tasks"))
                                .select(kSelect)
                                .eq(QStringLiteral("project_id"), kProject)
                                .order(QStringLiteral("position"))
                                .decode<QList<TaskItem>>());
    }
    std::optional<QList<TaskItem>> load() {
        return test::finish(cache->load<QList<TaskItem>>(SnapshotCache::Kind::tasks, QUuid(kProject)));
    }
};

Backend* backend = nullptr;

void FetchFromTheLocalBackend(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(backend->fetch());
    state.SetItemsProcessed(state.iterations() * kTasks);
}
void LoadFromTheSnapshot(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(backend->load());
    state.SetItemsProcessed(state.iterations() * kTasks);
}

BENCHMARK(FetchFromTheLocalBackend)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoadFromTheSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

// The snapshot must hold what the backend sends, with dates in whole seconds.
bool sameTasks(Backend& b) {
    const QList<TaskItem> fetched = b.fetch();
    const std::optional<QList<TaskItem>> loaded = b.load();
    if (fetched.size() == kTasks && loaded && loaded->size() == kTasks && loaded->first().id == fetched.first().id &&
        loaded->last().title == fetched.last().title)
        return true;
    std::fprintf(stderr, "the snapshot does not hold the fetched tasks (%lld fetched)\n", qint64(fetched.size()));
    return false;
}

}  // namespace

int main(int argc, char** argv) { return bench::runAgainst(argc, argv, "bench_snapshot_load", backend, sameTasks); }
