// The REST gateway's overhead: a simple select of 100 rows and a 1,000-row select with an
// embed, through the gateway over HTTP and, in the same run, the same SQL straight through
// libpq. Starts its own private cluster and gateway in a temporary folder.
//   bench_devserver_select --benchmark_min_time=1
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_support.h"

using namespace velmora::devserver;

namespace {

struct Backend : velmora::bench::BenchGateway {
    QNetworkAccessManager http;

    Backend() {
        // One workspace, one project, 1,000 tasks.
        database.execScript(QStringLiteral(R"(
            INSERT INTO public.workspaces (id, name) VALUES ('00000000-0000-0000-0000-00000000000a', 'Bench');
            INSERT INTO public.projects (id, workspace_id, name)
              VALUES ('00000000-0000-0000-0000-00000000000b', '00000000-0000-0000-0000-00000000000a', 'Bench project');
            INSERT INTO public.tasks (project_id, title, deadline, description)
              SELECT '00000000-0000-0000-0000-00000000000b', 'Task ' || n, now() + n * interval '1 hour',
                     repeat('x', 80)
              FROM generate_series(1, 1000) n;)"));
    }

    QByteArray get(const QString& pathAndQuery) {
        QNetworkRequest request(QUrl(url + pathAndQuery));
        request.setRawHeader("apikey", config.serviceKey.toUtf8());
        QNetworkReply* reply = http.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished()) loop.exec();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }
};

Backend* backend = nullptr;

// What the gateway sends for the same requests, as the service role.
const QString kSimpleSql = QStringLiteral(
    "SELECT coalesce(json_agg(_q), '[]'::json)::text FROM (SELECT t0.* FROM public.tasks t0 ORDER BY t0.title "
    "LIMIT 100) _q");
const QString kEmbedSql = QStringLiteral(
    "SELECT coalesce(json_agg(_q), '[]'::json)::text FROM (SELECT t0.*, (SELECT row_to_json(_et1) FROM (SELECT "
    "t1.id, t1.name FROM public.projects t1 WHERE t1.id = t0.project_id LIMIT 1) _et1) AS project FROM public.tasks "
    "t0 ORDER BY t0.title) _q");

void GatewaySimple100(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(backend->get(QStringLiteral("/rest/v1/tasks?select=*&order=title&limit=100")));
}
void LibpqSimple100(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(backend->asServiceRole([] { return backend->database.exec(kSimpleSql); }));
    }
}
void GatewayEmbed1000(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(
            backend->get(QStringLiteral("/rest/v1/tasks?select=*,project:projects(id,name)&order=title")));
}
void LibpqEmbed1000(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(backend->asServiceRole([] { return backend->database.exec(kEmbedSql); }));
    }
}

BENCHMARK(GatewaySimple100)->Unit(benchmark::kMicrosecond);
BENCHMARK(LibpqSimple100)->Unit(benchmark::kMicrosecond);
BENCHMARK(GatewayEmbed1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LibpqEmbed1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Both paths must produce the same rows, or the comparison means nothing.
bool sameAnswers(Backend& b) {
    const QByteArray viaGateway = b.get(QStringLiteral("/rest/v1/tasks?select=*&order=title&limit=100"));
    const SqlResult direct = b.database.exec(kSimpleSql);
    if (QJsonDocument::fromJson(viaGateway) == QJsonDocument::fromJson(*direct.value(0, 0))) return true;
    std::fprintf(stderr, "gateway and libpq answers differ\n");
    return false;
}

int main(int argc, char** argv) {
    return velmora::bench::runAgainst(argc, argv, "bench_devserver_select", backend, sameAnswers);
}
