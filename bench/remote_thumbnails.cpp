// 300 distinct 3000 × 2000 JPEGs served by the local backend's storage, fetched through one
// RemoteImageStore and shown as thumbnails, as a long image list would. While they load, a
// heartbeat on the GUI thread records the longest gap between two turns of the event loop: the
// worst stall a user would feel. Also reports the decoded bytes kept against the store's budget
// and the process's peak memory.
//   bench_remote_thumbnails --benchmark_min_time=1
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "support/async_runner.h"
#include "ui/remote_image_store.h"

using namespace velmora;

namespace {

constexpr int kImages = 300;
constexpr int kDistinctPictures = 6;  // encoded once each, stored under 300 names
const QSize kPicture(3000, 2000);
const QSize kThumbnail(320, 214);  // device pixels: 160 × 107 at a pixel ratio of 2

// The local backend as its own process, as the app meets it: its work never runs on the thread
// whose stalls are measured.
struct Backend {
    QTemporaryDir dir;
    QProcess process;
    QString url;
    QString serviceKey;
    QList<QUrl> urls;

    Backend() {
        process.setProgram(QStringLiteral(VELMORA_DEVSERVER_BINARY));
        process.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"), dir.filePath(QStringLiteral("data")),
                              QStringLiteral("--env-file"), dir.filePath(QStringLiteral("env"))});
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        const QString envPath = dir.filePath(QStringLiteral("env"));
        if (!test::runUntil([&] { return QFileInfo(envPath).size() > 0; }, std::chrono::seconds(60)))
            throw std::runtime_error("the local backend did not start");
        QFile env(envPath);
        env.open(QIODevice::ReadOnly);
        for (const QByteArray& line : env.readAll().split('\n')) {
            if (line.startsWith("VELMORA_SUPABASE_URL=")) url = QString::fromUtf8(line.mid(21));
            if (line.startsWith("VELMORA_SUPABASE_SERVICE_KEY=")) serviceKey = QString::fromUtf8(line.mid(29));
        }
        QList<QByteArray> pictures;
        for (int i = 0; i < kDistinctPictures; ++i) {
            QImage image(kPicture, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 50, 90, 220));
            QPainter p(&image);
            for (int k = 0; k < 40; ++k) p.fillRect(QRect(k * 70, k * 45, 400, 300), QColor::fromHsv((i * 50 + k * 9) % 360, 160, 160));
            p.end();
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPG", 85);
            pictures << bytes;
        }
        QNetworkAccessManager network;
        for (int i = 0; i < kImages; ++i) {
            const QString path = QStringLiteral("/storage/v1/object/attachments/bench/photo-%1.jpg").arg(i);
            QNetworkRequest request(QUrl(url + path));
            request.setRawHeader("apikey", serviceKey.toUtf8());
            request.setRawHeader("Authorization", "Bearer " + serviceKey.toUtf8());
            request.setHeader(QNetworkRequest::ContentTypeHeader, "image/jpeg");
            QNetworkReply* reply = network.post(request, pictures[i % kDistinctPictures]);
            test::runUntil([reply] { return reply->isFinished(); }, std::chrono::seconds(30));
            if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 300)
                throw std::runtime_error("upload refused: " + reply->readAll().toStdString());
            reply->deleteLater();
            urls << QUrl(url + QStringLiteral("/storage/v1/object/public/attachments/bench/photo-%1.jpg").arg(i));
        }
    }
    ~Backend() {
        process.terminate();
        process.waitForFinished(10000);
    }
};

Backend* current = nullptr;

// Records the longest gap between two turns of the GUI thread's event loop while it runs.
struct Heartbeat {
    QElapsedTimer clock;
    QTimer timer;
    qint64 last = 0, worst = 0;

    Heartbeat() {
        clock.start();
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            if (last) worst = std::max(worst, now - last);
            last = now;
        });
        timer.start();
    }
    double worstMs() const { return double(worst) / 1e6; }
};

qint64 peakMemoryKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

void BM_ThreeHundredThumbnails(benchmark::State& state) {
    double worstStall = 0, keptBytes = 0, budget = 0;
    for (auto _ : state) {
        RemoteImageStore store;
        budget = double(store.options().byteBudget);
        int ready = 0;
        QObject::connect(&store, &RemoteImageStore::thumbnailReady, [&] { ++ready; });
        QObject::connect(&store, &RemoteImageStore::loadFinished, [&](const QUrl& url, const QImage&) {
            // What a thumbnail view does when its image arrives: ask for its scaled copy.
            if (!store.thumbnail(url, kThumbnail).isNull()) ++ready;
        });
        Heartbeat heartbeat;
        for (const QUrl& url : current->urls) store.thumbnail(url, kThumbnail);
        test::runUntil([&] { return ready >= kImages; }, std::chrono::seconds(120));
        heartbeat.timer.stop();
        if (ready < kImages) state.SkipWithError("not every thumbnail arrived");
        worstStall = heartbeat.worstMs();
        keptBytes = double(store.cachedBytes());
    }
    state.counters["worst_stall_ms"] = worstStall;
    state.counters["decoded_MB"] = keptBytes / (1024 * 1024);
    state.counters["budget_MB"] = budget / (1024 * 1024);
    state.counters["peak_RSS_MB"] = double(peakMemoryKiB()) / 1024;
}
BENCHMARK(BM_ThreeHundredThumbnails)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same heartbeat for three seconds with nothing to load: the stalls the machine itself
// causes, to read the figure above against.
void BM_IdleHeartbeat(benchmark::State& state) {
    double worst = 0;
    for (auto _ : state) {
        Heartbeat heartbeat;
        test::runUntil([&] { return heartbeat.clock.elapsed() > 3000; }, std::chrono::seconds(4));
        worst = heartbeat.worstMs();
    }
    state.counters["worst_stall_ms"] = worst;
}
BENCHMARK(BM_IdleHeartbeat)->Unit(benchmark::kMillisecond)->Iterations(1);

bool agree(Backend& backend) {
    RemoteImageStore store;
    const auto first = test::run(store.image(backend.urls.first()));
    if (!first || first->size() != kPicture) {
        std::fprintf(stderr, "the first picture did not come back whole\n");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        Backend backend;
        current = &backend;
        if (!agree(backend)) return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        current = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
