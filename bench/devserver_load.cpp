// The local backend under load, as a whole program (velmora-devserver on a data folder of its
// own, with the usual pool of one connection per core):
//   - BM_Mix/N: N clients, each on its own connection, repeat the mix (a page of 100 tasks with
//     their assignees, an insert, a procedure, a download) for a few seconds; requests per second
//     and latency percentiles.
//   - BM_FanOut: 200 subscribed sockets, half of them members who may see the rows and half not,
//     and 1,000 task inserts: every member's socket gets every change once and in commit order,
//     no other socket any; latency from the change's commit timestamp to its arrival.
// Run by hand: build/bench/bench_devserver_load [--benchmark_filter=Mix]
// VELMORA_LOAD_SECONDS sets how long each mix runs (default 8).
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <thread>

#include "support/backend_load.h"

namespace {

using namespace velmora::test;
using namespace Qt::StringLiterals;

OwnBackend* backend = nullptr;
std::unique_ptr<MixWorld> world;
std::map<int, double> throughput;  // clients → requests per second
std::map<int, double> medians;

std::chrono::milliseconds mixDuration() {
    const int seconds = qEnvironmentVariableIntValue("VELMORA_LOAD_SECONDS");
    return std::chrono::seconds(seconds > 0 ? seconds : 8);
}

void BM_Mix(benchmark::State& state) {
    const int clients = int(state.range(0));
    if (!world) {
        BackendApi api(backend->url, backend->anonKey);
        world = std::make_unique<MixWorld>(MixWorld::create(api));
    }
    for (auto _ : state) {
        MixStats stats;
        const auto started = std::chrono::steady_clock::now();
        runMix(backend->url, backend->anonKey, *world, clients, mixDuration(), stats);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        throughput[clients] = double(stats.requests) / seconds;
        medians[clients] = stats.percentile(50);
        state.counters["req_per_s"] = throughput[clients];
        state.counters["p50_ms"] = stats.percentile(50);
        state.counters["p99_ms"] = stats.percentile(99);
        state.counters["failed"] = double(stats.failures);
        for (int step = 0; step < MixStats::kSteps; ++step) {
            const std::string name = MixStats::kStepNames[step];
            state.counters[name + "_p50"] = stats.percentile(50, step);
            state.counters[name + "_p99"] = stats.percentile(99, step);
        }
        for (const QString& sample : stats.failureSamples) std::fprintf(stderr, "failure: %s\n", qPrintable(sample));
    }
}
BENCHMARK(BM_Mix)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Sockets on a thread of their own with its own event loop, until `stop`.
struct SubscriberThread {
    std::thread thread;
    std::atomic<int> joined = 0;
    std::atomic<int> failedJoins = 0;
    std::vector<std::vector<ChangeSubscriber::Received>> received;  // per socket, after the stop

    void start(const std::vector<QString>& tokens, const std::atomic<bool>& stop) {
        received.resize(tokens.size());
        thread = std::thread([this, tokens, &stop] {
            // The loop first: sockets need the thread's event dispatcher when they open.
            QEventLoop loop;
            std::vector<std::unique_ptr<ChangeSubscriber>> sockets;
            for (const QString& token : tokens)
                sockets.push_back(std::make_unique<ChangeSubscriber>(backend->url, backend->anonKey, token, u"tasks"_s));
            QTimer poll;
            poll.callOnTimeout([&] {
                joined = int(std::count_if(sockets.begin(), sockets.end(), [](const auto& s) { return s->isJoined(); }));
                failedJoins =
                    int(std::count_if(sockets.begin(), sockets.end(), [](const auto& s) { return s->joinFailed(); }));
                if (stop) loop.quit();
            });
            poll.start(20);
            loop.exec();
            for (size_t i = 0; i < sockets.size(); ++i)
                received[i] = std::vector<ChangeSubscriber::Received>(sockets[i]->received().begin(),
                                                                       sockets[i]->received().end());
        });
    }
};

void BM_FanOut(benchmark::State& state) {
    constexpr int kSockets = 200, kThreads = 8, kChanges = 1000;
    BackendApi api(backend->url, backend->anonKey);
    const BackendApi::User owner = api.signUp();
    const QString workspace = api.createWorkspace(owner);
    const QString project = api.createProject(owner, workspace);
    std::vector<QString> tokens;
    std::vector<bool> allowed;
    for (int i = 0; i < kSockets; ++i) {
        const BackendApi::User user = api.signUp();
        const bool member = i % 2 == 0;
        if (member) api.addMember(owner, workspace, user);
        tokens.push_back(user.accessToken);
        allowed.push_back(member);
    }
    for (auto _ : state) {
        std::atomic<bool> stop = false;
        std::vector<std::unique_ptr<SubscriberThread>> threads;
        // Each thread reads as many allowed sockets as the others (sockets go out in pairs of an
        // allowed and a refused one): a thread with more to read would add its own delay.
        std::vector<std::vector<int>> socketsOf(kThreads);
        for (int i = 0; i < kSockets; ++i) socketsOf[(i / 2) % kThreads].push_back(i);
        for (int t = 0; t < kThreads; ++t) {
            std::vector<QString> mine;
            for (const int i : socketsOf[t]) mine.push_back(tokens[i]);
            threads.push_back(std::make_unique<SubscriberThread>());
            threads.back()->start(mine, stop);
        }
        const auto allJoined = [&] {
            int n = 0;
            for (const auto& t : threads) n += t->joined;
            return n;
        };
        QEventLoop wait;
        for (int i = 0; i < 1500 && allJoined() < kSockets; ++i) {
            QTimer::singleShot(20, &wait, &QEventLoop::quit);
            wait.exec();
        }
        if (allJoined() < kSockets) {
            int refused = 0;
            for (const auto& t : threads) refused += t->failedJoins;
            std::fprintf(stderr, "joined %d of %d, refused %d\n", allJoined(), kSockets, refused);
            state.SkipWithError("not every socket could join");
            stop = true;
            for (auto& t : threads) t->thread.join();
            return;
        }
        for (int i = 0; i < kChanges; ++i)
            api.call("POST", u"/rest/v1/tasks"_s, owner.accessToken,
                     QJsonDocument(QJsonObject{{u"project_id"_s, project}, {u"title"_s, u"Fan %1"_s.arg(i)}})
                         .toJson(QJsonDocument::Compact),
                     {{"Prefer", "return=minimal"}});
        // Bounded wait for the last deliveries.
        for (int i = 0; i < 250; ++i) {
            QTimer::singleShot(20, &wait, &QEventLoop::quit);
            wait.exec();
        }
        stop = true;
        for (auto& t : threads) t->thread.join();

        std::vector<double> latencies;
        qint64 missing = 0, duplicates = 0, outOfOrder = 0, leaked = 0;
        for (int t = 0; t < kThreads; ++t) {
            for (size_t k = 0; k < threads[t]->received.size(); ++k) {
                const int socket = socketsOf[t][k];
                const auto& got = threads[t]->received[k];
                if (!allowed[socket]) {
                    leaked += qint64(got.size());
                    continue;
                }
                std::vector<int> seen(kChanges, 0);
                int last = -1;
                for (const auto& change : got) {
                    const int n = change.record.value(u"title"_s).toString().mid(4).toInt();
                    if (++seen[n] > 1) ++duplicates;
                    if (n <= last) ++outOfOrder;
                    last = n;
                    latencies.push_back(double(change.receivedAtMs - timestampMs(change.commitTimestamp)));
                }
                missing += std::count(seen.begin(), seen.end(), 0);
            }
        }
        std::sort(latencies.begin(), latencies.end());
        const auto at = [&](double p) {
            return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, size_t(p * double(latencies.size())))];
        };
        state.counters["delivered"] = double(latencies.size());
        state.counters["missing"] = double(missing);
        state.counters["duplicates"] = double(duplicates);
        state.counters["out_of_order"] = double(outOfOrder);
        state.counters["leaked"] = double(leaked);
        state.counters["p50_ms"] = at(0.50);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = latencies.empty() ? 0.0 : latencies.back();
    }
}
BENCHMARK(BM_FanOut)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        OwnBackend own;
        own.start();
        backend = &own;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        if (throughput.count(1) && throughput.count(16))
            std::printf("16 clients: %.1fx the throughput of one; one client's p50 %.2f ms\n",
                        throughput[16] / throughput[1], medians[1]);
        world.reset();
        backend = nullptr;
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_devserver_load: %s\n", e.what());
        return 1;
    }
}
