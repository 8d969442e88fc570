// Replaying queued status changes against sending them straight through the task repository, on
// the recording transport so the network's time does not hide the queue's own: the replay adds
// a queue file rewrite per settled write, which should stay small next to the request itself.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

// Argument 1: the queue on disk, rewritten per settled write; 0: in memory, the replay alone.
void ReplayQueued(benchmark::State& state) {
    Rig rig(state.range(0) == 1);
    for (auto _ : state) {
        state.PauseTiming();
        rig.transport->clear();
        for (int n = 0; n < kWrites; ++n) rig.outbox.enqueue(Mutation::setTaskStatus(QUuid::createUuid(), TaskStatus::done));
        state.ResumeTiming();
        test::finish(rig.service.replay(rig.repos.task, rig.repos.calendar));
        if (rig.outbox.count() != 0) state.SkipWithError("the queue did not empty");
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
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
