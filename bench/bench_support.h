#pragma once
// What the benchmarks against the local backend share: a private PostgreSQL cluster with the
// schema applied and a gateway serving the REST API, in a temporary folder, and a main() that
// checks both paths agree before measuring them.
#include <QCoreApplication>
#include <QHostAddress>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <utility>

#include "cluster.h"
#include "config.h"
#include "database.h"
#include "database_pool.h"
#include "http.h"
#include "jwt.h"
#include "migrations.h"
#include "rest_service.h"
#include "server.h"

namespace velmora::bench {

struct BenchGateway {
    QTemporaryDir dir;
    std::unique_ptr<devserver::Cluster> cluster;
    devserver::Database database;
    devserver::Config config;
    std::unique_ptr<devserver::DatabasePool> pool;  // the connections requests run on
    std::unique_ptr<devserver::Jwt> jwt;
    std::unique_ptr<devserver::Server> server;
    std::unique_ptr<devserver::ServerContext> context;
    QString url;  // http://127.0.0.1:<port>

    BenchGateway() {
        config = devserver::Config::loadOrCreate(dir.path());
        cluster = std::make_unique<devserver::Cluster>(dir.path());
        cluster->start();
        database.open(cluster->conninfo());
        devserver::applyMigrations(database, QStringLiteral(VELMORA_DEVSERVER_SCHEMA_DIR));
        jwt = std::make_unique<devserver::Jwt>(config.jwtSecret);
        pool = std::make_unique<devserver::DatabasePool>(cluster->conninfo(), 4);
        pool->start();
        server = std::make_unique<devserver::Server>(*pool, dir.filePath(QStringLiteral("uploads")));
        const quint16 port = server->listen(QHostAddress::LocalHost, 0);
        url = QStringLiteral("http://127.0.0.1:%1").arg(port);
        context = std::make_unique<devserver::ServerContext>(devserver::ServerContext{config, *pool, *jwt});
        server->addService(std::make_unique<devserver::RestService>(*context));
    }
    BenchGateway(const BenchGateway&) = delete;
    BenchGateway& operator=(const BenchGateway&) = delete;
    ~BenchGateway() {
        pool->stop();
        server.reset();
        cluster->stop();
    }

    // Runs `fn` in a transaction as the service role, as the gateway does for a service-key request.
    template <class F>
    auto asServiceRole(F&& fn) {
        return database.transactionAs(devserver::RequestRole{QStringLiteral("service_role"), {}}, std::forward<F>(fn));
    }
};

// The whole program: builds the fixture, which `current` points at while the benchmarks run,
// lets `agree` check that the measured paths give the same answer (it prints why not), then
// runs the benchmarks named on the command line. Failures end the program with 1.
template <class Fixture>
int runAgainst(int argc, char** argv, const char* name, Fixture*& current, bool (*agree)(Fixture&)) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        Fixture fixture;
        current = &fixture;
        const bool same = agree(fixture);
        if (same) {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
        current = nullptr;
        return same ? 0 : 1;
    } catch (const std::exception& e) {
        current = nullptr;
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
}

}  // namespace velmora::bench
