// Replaying queued status changes against sending them straight through the task repository, on
// the recording transport so the network's time does not hide the queue's own. With the queue on
// disk, the settled writes are written behind the pass, together; what is left to write when the
// pass ends is counted apart ("tail_ms", the wait for the last write to reach the disk).
// On a busy machine run it under `chrt -f 5` with --benchmark_enable_random_interleaving=true:
// a thread that has just slept (here, waiting for the file before the timed pass) loses its CPU
// to other programs for a while, which shows as wall time the replay itself does not spend.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "backend/supabase_client.h"
#include "backend/testing/fixed_access_token.h"
#include "backend/testing/recording_transport.h"
#include "platform/network_path.h"
#include "repositories/repositories.h"
#include "stores/outbox.h"
#include "support/async_runner.h"
#include "sync/network_monitor.h"
#include "sync/pending_writes_service.h"
#include "task_row_json.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

constexpr int kWrites = 500;

struct Rig {
    explicit Rig(bool onDisk = true) : outbox(onDisk ? dir.path() : QString(), nullptr) { setUp(); }
    QTemporaryDir dir;
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    SupabaseClient client{BackendConfig{QUrl(u"http://127.0.0.1:1"_s), u"anon.key"_s}, transport};
    Outbox outbox;
    NetworkPath path;
    NetworkMonitor monitor{path};
    PendingWritesService service{outbox, monitor, client};
    const QUuid user = QUuid::createUuid();
    Repositories repos;

    void setUp() {
        const QByteArray row = bench::taskRowsJson(1, 1);
        transport->setFallback(HttpResponse{200, {}, row.mid(1, row.size() - 2)});
        auto token = std::make_shared<FixedAccessToken>();
        const QByteArray claims = QJsonDocument(QJsonObject{{u"sub"_s, user.toString(QUuid::WithoutBraces)}}).toJson(QJsonDocument::Compact);
        token->token = u"h."_s + QString::fromLatin1(claims.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) + u".s"_s;
        client.setAccessTokenProvider(token);
        path.setBackendHost(u"127.0.0.1"_s);
        repos = Repositories::on(client);
        repos.github = nullptr;  // no issue sync behind each status
        Repositories::setCurrent(repos);
        PendingWrites::setShared(&service);
        test::finish(service.bind(user));
    }
    ~Rig() {
        PendingWrites::setShared(nullptr);
        Repositories::resetCurrent();
    }
};

void SendStraight(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        for (int n = 0; n < kWrites; ++n) test::finish(rig.repos.task->setStatus(TaskStatus::done, QUuid::createUuid()));
        state.PauseTiming();
        rig.transport->clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
}

// Argument 1: the queue on disk; 0: in memory, the replay alone.
void ReplayQueued(benchmark::State& state) {
    Rig rig(state.range(0) == 1);
    std::chrono::steady_clock::duration tail{};
    for (auto _ : state) {
        state.PauseTiming();
        rig.transport->clear();
        for (int n = 0; n < kWrites; ++n) rig.outbox.enqueue(Mutation::setTaskStatus(QUuid::createUuid(), TaskStatus::done));
        rig.outbox.flush();                 // queued long before the network came back
        QCoreApplication::processEvents();  // and the writer's word that it is idle taken
        state.ResumeTiming();
        test::finish(rig.service.replay(rig.repos.task, rig.repos.calendar));
        state.PauseTiming();
        const auto tailStart = std::chrono::steady_clock::now();
        rig.outbox.flush();
        tail += std::chrono::steady_clock::now() - tailStart;
        state.ResumeTiming();
        if (rig.outbox.count() != 0) state.SkipWithError("the queue did not empty");
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
    state.counters["tail_ms"] = std::chrono::duration<double, std::milli>(tail).count() / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

BENCHMARK(SendStraight)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplayQueued)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
