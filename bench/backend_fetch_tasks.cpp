// Loading a project's 5,000 tasks with their assignees and profiles: through the backend
// client (REST over HTTP to the local gateway, then decoding into TaskItem); the same request
// as a bare HTTP transfer (QNetworkAccessManager, body read and dropped), so the difference of
// the two is what the client adds on top of the wire; and the same rows as one JSON document
// straight from PostgreSQL through libpq, decoded the same way.
// Starts its own private cluster and gateway in a temporary folder.
//   bench_backend_fetch_tasks --benchmark_min_time=1
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "backend/supabase_client.h"
#include "backend/testing/fixed_access_token.h"
#include "bench_support.h"
#include "models/task_item.h"
#include "support/async_runner.h"

using namespace velmora;
using namespace velmora::devserver;

namespace {

constexpr int kTasks = 5000;
const QString kProject = QStringLiteral("00000000-0000-0000-0000-00000000000b");

const QString kSelect = QStringLiteral(
    "*, assignees:task_assignees!task_id(*, profile:profiles!user_id(id, email, full_name, kind, avatar_url, avatar_ring))");

// The rows the gateway returns for the select above, built by PostgreSQL itself.
const QString kDirectSql = QStringLiteral(R"(
    SELECT coalesce(json_agg(_q ORDER BY _q.position), '[]'::json)::text FROM (
      SELECT t.*, (SELECT coalesce(json_agg(_a), '[]'::json) FROM (
          SELECT a.*, (SELECT row_to_json(_p) FROM (
              SELECT p.id, p.email, p.full_name, p.kind, p.avatar_url, p.avatar_ring
              FROM public.profiles p WHERE p.id = a.user_id) _p) AS profile
          FROM public.task_assignees a WHERE a.task_id = t.id) _a) AS assignees
      FROM public.tasks t WHERE t.project_id = $1) _q)");

struct Backend : bench::BenchGateway {
    std::unique_ptr<SupabaseClient> client;
    QNetworkAccessManager network;

    Backend() {
        database.execScript(QStringLiteral(R"(
            INSERT INTO auth.users (id, email) VALUES
              ('00000000-0000-0000-0000-0000000000a1', 'ada@example.com'),
              ('00000000-0000-0000-0000-0000000000a2', 'grace@example.com');
            UPDATE public.profiles SET full_name = 'Person ' || email, avatar_ring = 'gold';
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
              SELECT t.id, u.id, '00000000-0000-0000-0000-0000000000a1'
              FROM public.tasks t CROSS JOIN auth.users u;)"));

        auto tokens = std::make_shared<FixedAccessToken>();
        tokens->token = config.serviceKey;
        client = std::make_unique<SupabaseClient>(BackendConfig{QUrl(url), config.anonKey},
                                                  std::make_shared<NetworkTransport>());
        client->setAccessTokenProvider(tokens);
    }
    ~Backend() { client.reset(); }

    PostgrestBuilder query() const {
        return client->from(QStringLiteral("tasks"))
            .select(kSelect)
            .eq(QStringLiteral("project_id"), kProject)
            .order(QStringLiteral("position"));
    }

    QList<TaskItem> viaClient() { return test::finish(query().decode<QList<TaskItem>>()); }

    // The same request with the same headers, answered and read whole, and nothing else.
    QByteArray viaBareHttp() {
        const velmora::HttpRequest request = query().request();
        QNetworkRequest raw(request.url);
        for (const velmora::HttpHeader& h : request.headers) raw.setRawHeader(h.name, h.value);
        QNetworkReply* reply = network.get(raw);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished()) loop.exec();
        QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }

    QList<TaskItem> viaLibpq() {
        const SqlResult result = asServiceRole([this] { return database.exec(kDirectSql, {SqlParam(kProject)}); });
        return decodeJsonBytes<QList<TaskItem>>(*result.value(0, 0));
    }
};

Backend* backend = nullptr;

void ClientFetchAndDecode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(backend->viaClient());
    state.SetItemsProcessed(state.iterations() * kTasks);
}
void BareHttpFetch(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(backend->viaBareHttp());
    state.SetItemsProcessed(state.iterations() * kTasks);
}
void LibpqFetchAndDecode(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(backend->viaLibpq());
    state.SetItemsProcessed(state.iterations() * kTasks);
}

BENCHMARK(ClientFetchAndDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareHttpFetch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibpqFetchAndDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both paths must give the same tasks, or the comparison means nothing.
bool sameTasks(Backend& b) {
    const QList<TaskItem> viaClient = b.viaClient();
    const QList<TaskItem> viaLibpq = b.viaLibpq();
    const QByteArray bare = b.viaBareHttp();
    if (viaClient.size() == kTasks && viaClient == viaLibpq && decodeJsonBytes<QList<TaskItem>>(bare) == viaClient)
        return true;
    std::fprintf(stderr, "client, bare HTTP and libpq rows differ (%lld vs %lld)\n", qint64(viaClient.size()),
                 qint64(viaLibpq.size()));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runAgainst(argc, argv, "bench_backend_fetch_tasks", backend, sameTasks);
}
