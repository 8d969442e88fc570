// Searching recorded calls over several workspaces asks every workspace at once, so the whole
// search should take about as long as its slowest workspace, not the sum of them. Two settings,
// in one run:
//   - Simulated: a transport that answers each request after 40 ms, whatever it asks; the
//     client's own overlap, free of any server.
//   - Local: the local gateway over five workspaces of 2,000 recordings each (the gateway's own
//     concurrency decides how much of the overlap survives).
// Compare FiveWorkspaces with the slowest SingleWorkspace of the same setting.
//   bench_meetings_search --benchmark_min_time=1
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <qcoro/qcorotimer.h>

#include "backend/supabase_client.h"
#include "backend/testing/fixed_access_token.h"
#include "bench_support.h"
#include "repositories/meetings_repository.h"
#include "support/async_runner.h"

using namespace velmora;
using namespace std::chrono_literals;

namespace {

constexpr int kWorkspaces = 5;
constexpr int kRecordingsPerWorkspace = 2000;
const QString kUser = QStringLiteral("00000000-0000-0000-0000-0000000000a1");

QUuid workspaceId(int i) { return QUuid(QStringLiteral("00000000-0000-0000-0000-00000000010%1").arg(i)); }

// Answers every request after a fixed delay with one matching row.
class SlowTransport final : public HttpTransport {
public:
    QCoro::Task<HttpResponse> send(HttpRequest, CancellationToken cancel) override {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(40ms);
        co_await timer;
        cancel.throwIfCancelled();
        co_return HttpResponse{200, {{"Content-Type", "application/json"}}, R"([{"id":"00000000-0000-0000-0000-0000000000ff"}])"};
    }
    std::unique_ptr<HttpStream> openStream(HttpRequest, CancellationToken) override { return nullptr; }
};

struct Backend : bench::BenchGateway {
    std::unique_ptr<SupabaseClient> local;
    std::unique_ptr<SupabaseClient> simulated;
    std::unique_ptr<SupabaseMeetingsRepository> localMeetings;
    std::unique_ptr<SupabaseMeetingsRepository> simulatedMeetings;

    Backend() {
        QString script = QStringLiteral("INSERT INTO auth.users (id, email) VALUES ('%1', 'ada@example.com');").arg(kUser);
        for (int i = 0; i < kWorkspaces; ++i) {
            script += QStringLiteral(R"(
                INSERT INTO public.workspaces (id, name, owner_id) VALUES ('%1', 'Workspace %2', '%3');
                INSERT INTO public.meeting_recordings (workspace_id, title, summary, status, started_at, transcript)
                  SELECT '%1', 'Call ' || n, 'We talked about item ' || n, 'ready', now() - n * interval '1 hour',
                         jsonb_build_array(jsonb_build_object('speaker', 'Ada', 'text', 'Opening words of call ' || n, 'ts', 1),
                                           jsonb_build_object('speaker', 'Bob', 'text', case when n % 50 = 0 then 'the pricing page'
                                                                                          else 'nothing to see' end, 'ts', 30))
                  FROM generate_series(1, %4) n;)")
                          .arg(workspaceId(i).toString(QUuid::WithoutBraces)).arg(i).arg(kUser).arg(kRecordingsPerWorkspace);
        }
        database.execScript(script);

        auto tokens = std::make_shared<FixedAccessToken>();
        tokens->token = jwt->sign(QJsonObject{{QStringLiteral("sub"), kUser}, {QStringLiteral("role"), QStringLiteral("authenticated")},
                                              {QStringLiteral("exp"), jwt->now() + 24 * 3600}});
        local = std::make_unique<SupabaseClient>(BackendConfig{QUrl(url), config.anonKey}, std::make_shared<NetworkTransport>());
        local->setAccessTokenProvider(tokens);
        simulated = std::make_unique<SupabaseClient>(BackendConfig{QUrl(url), config.anonKey}, std::make_shared<SlowTransport>());
        localMeetings = std::make_unique<SupabaseMeetingsRepository>(*local, FunctionsInvoker(*local));
        simulatedMeetings = std::make_unique<SupabaseMeetingsRepository>(*simulated, FunctionsInvoker(*simulated));
    }
    ~Backend() {
        localMeetings.reset();
        simulatedMeetings.reset();
        local.reset();
        simulated.reset();
    }

    static QList<QUuid> workspaces(int count) {
        QList<QUuid> ids;
        for (int i = 0; i < count; ++i) ids.append(workspaceId(i));
        return ids;
    }
};

Backend* backend = nullptr;

void search(benchmark::State& state, SupabaseMeetingsRepository& meetings, QList<QUuid> workspaces) {
    for (auto _ : state) benchmark::DoNotOptimize(test::finish(meetings.searchRecordingIds(workspaces, QStringLiteral("pricing"))));
}

void LocalSingleWorkspace(benchmark::State& state) {
    search(state, *backend->localMeetings, {workspaceId(int(state.range(0)))});
}
void LocalFiveWorkspaces(benchmark::State& state) { search(state, *backend->localMeetings, Backend::workspaces(kWorkspaces)); }
void SimulatedSingleWorkspace(benchmark::State& state) { search(state, *backend->simulatedMeetings, {workspaceId(0)}); }
void SimulatedFiveWorkspaces(benchmark::State& state) {
    search(state, *backend->simulatedMeetings, Backend::workspaces(kWorkspaces));
}

BENCHMARK(SimulatedSingleWorkspace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SimulatedFiveWorkspaces)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LocalSingleWorkspace)->DenseRange(0, kWorkspaces - 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LocalFiveWorkspaces)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every workspace finds its 40 recordings, and the search over all of them finds them all.
bool findsEveryMatch(Backend& b) {
    qsizetype single = 0;
    for (int i = 0; i < kWorkspaces; ++i)
        single += test::finish(b.localMeetings->searchRecordingIds({workspaceId(i)}, QStringLiteral("pricing"))).size();
    const qsizetype all = test::finish(b.localMeetings->searchRecordingIds(Backend::workspaces(kWorkspaces), QStringLiteral("pricing"))).size();
    const qsizetype expected = kWorkspaces * (kRecordingsPerWorkspace / 50);
    if (single == expected && all == expected) return true;
    std::fprintf(stderr, "searches disagree: %lld by workspace, %lld at once, %lld expected\n", qint64(single), qint64(all),
                 qint64(expected));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runAgainst(argc, argv, "bench_meetings_search", backend, findsEveryMatch);
}
