// A soak of the local backend (velmora-devserver on a data folder of its own): the request mix
// from 8 clients while 10 sockets stay subscribed to the inserts and 20 others keep joining and
// leaving. Reports failed requests, lost, duplicated or reordered changes on the staying sockets,
// and the backend's memory over the second half. Run by hand:
//   build/bench/bench_devserver_soak [seconds, default 180]
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

#include "support/backend_load.h"

int main(int argc, char** argv) {
    using namespace velmora::test;
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(10, QByteArray(argv[1]).toInt()) : 180;
    try {
        OwnBackend backend;
        backend.start();
        const SoakReport r = runSoak(backend, std::chrono::seconds(seconds));
        std::printf("requests %lld, failed %lld, p50 %.2f ms, p99 %.2f ms\n", static_cast<long long>(r.requests),
                    static_cast<long long>(r.failures), r.p50, r.p99);
        for (const QString& s : r.failureSamples) std::printf("  failure: %s\n", qPrintable(s));
        std::printf("changes delivered to the staying sockets %lld (inserts %lld each), duplicates %lld, "
                    "out of order %lld, staying sockets closed %d\n",
                    static_cast<long long>(r.delivered), static_cast<long long>(r.inserts),
                    static_cast<long long>(r.duplicates), static_cast<long long>(r.outOfOrder), r.stayersClosed);
        const auto half = std::find_if(r.residentKb.begin(), r.residentKb.end(),
                                       [&](const auto& s) { return s.first >= seconds * 500; });
        if (half != r.residentKb.end()) {
            qint64 peak = 0;
            for (auto it = half; it != r.residentKb.end(); ++it) peak = std::max(peak, it->second);
            std::printf("memory: %lld kB at the half, at most %lld kB after (%+.1f%%); at the end %lld kB\n",
                        static_cast<long long>(half->second), static_cast<long long>(peak),
                        100.0 * double(peak - half->second) / double(half->second),
                        static_cast<long long>(r.residentKb.back().second));
        }
        return r.failures == 0 && r.duplicates == 0 && r.outOfOrder == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_devserver_soak: %s\n", e.what());
        return 1;
    }
}
