// velmora-devserver: the local backend. Starts a private PostgreSQL cluster, applies the
// schema, and serves the REST, auth, realtime, storage and functions endpoints on loopback.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <functional>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cluster.h"
#include "config.h"
#include "database.h"
#include "database_pool.h"
#include "jwt.h"
#include "migrations.h"
#include "realtime_service.h"
#include "rest_service.h"
#include "server.h"
#include "service_support.h"
#include "services.h"

using namespace velmora::devserver;

namespace {

constexpr int kMaxPoolSize = 200;

int signalPipe[2] = {-1, -1};
// Requests in flight get this long to finish after SIGTERM or SIGINT; sockets this long to close.
constexpr int kDrainMs = 5000;
constexpr int kCloseMs = 1000;

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(signalPipe[1], &byte, 1);
}

// Calls `stop` on the first signal; a second one ends the event loop at once.
void installSignalHandlers(std::function<void()> stop) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [stop = std::move(stop), stopping = false]() mutable {
        char byte;
        [[maybe_unused]] auto got = ::read(signalPipe[0], &byte, 1);
        if (stopping || !stop) {
            QCoreApplication::quit();
            return;
        }
        stopping = true;
        stop();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

QString randomPassword() {
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QString out;
    for (int i = 0; i < 20; ++i)
        out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return out;
}

// The demo account is created once per data folder; its credentials stay in the folder (0600)
// and are printed on every start.
void seedDemo(Database& database, const QString& dataDir) {
    const QString path = QDir(dataDir).filePath(QStringLiteral("demo-account.json"));
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
        std::printf("Demo account: %s  password: %s\n", qPrintable(o.value(QStringLiteral("email")).toString()),
                    qPrintable(o.value(QStringLiteral("password")).toString()));
        return;
    }
    const SqlResult exists = database.exec(QStringLiteral(
        "SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
        "WHERE n.nspname = 'public' AND p.proname = 'devserver_seed_demo'"));
    if (exists.rowCount() == 0) {
        std::fprintf(stderr, "warning: --seed given but the schema has no devserver_seed_demo function\n");
        return;
    }
    const QString email = QStringLiteral("demo@velmora.local");
    const QString password = randomPassword();
    database.exec(QStringLiteral("SELECT public.devserver_seed_demo($1, $2)"), {email, password});
    QFile out(path);
    if (out.open(QIODevice::WriteOnly)) {
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        out.write(QJsonDocument(QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}})
                      .toJson());
    }
    std::printf("Demo account: %s  password: %s\n", qPrintable(email), qPrintable(password));
}

}  // namespace

int main(int argc, char** argv) {
    // Everything the backend writes (cluster, stored objects, mail, keys) is its owner's alone.
    ::umask(077);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-devserver"));
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Velmora local backend"));
    parser.addHelpOption();
    const QString defaultData = QDir::homePath() + QStringLiteral("/.local/share/velmora/devserver");
    QCommandLineOption dataDirOption(QStringLiteral("data-dir"), QStringLiteral("Data folder."), QStringLiteral("dir"),
                                     defaultData);
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("HTTP port (0 = any free port)."),
                                  QStringLiteral("port"), QStringLiteral("54321"));
    QCommandLineOption bindOption(QStringLiteral("bind"), QStringLiteral("Address to listen on."),
                                  QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    QCommandLineOption envFileOption(QStringLiteral("env-file"), QStringLiteral("Where to write the address and keys."),
                                     QStringLiteral("file"));
    QCommandLineOption schemaDirOption(QStringLiteral("schema-dir"), QStringLiteral("Folder of SQL migrations."),
                                       QStringLiteral("dir"), QStringLiteral(VELMORA_DEVSERVER_SCHEMA_DIR));
    QCommandLineOption rateOption(QStringLiteral("auth-rate-limit"),
                                  QStringLiteral("Password sign-ins and sign-ups per client address per 5 minutes "
                                                 "(0 = no limit)."),
                                  QStringLiteral("count"), QStringLiteral("30"));
    QCommandLineOption poolOption(QStringLiteral("db-pool"),
                                  QStringLiteral("Database connections requests run on (default: the number of cores)."),
                                  QStringLiteral("count"), QString::number(std::max(2, QThread::idealThreadCount())));
    QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Create the demo account and its data."));
    QCommandLineOption freshOption(QStringLiteral("fresh"), QStringLiteral("Wipe the data folder first."));
    parser.addOptions(
        {dataDirOption, portOption, bindOption, envFileOption, schemaDirOption, rateOption, poolOption, seedOption,
         freshOption});
    parser.process(app);

    const QString dataDir = QDir(parser.value(dataDirOption)).absolutePath();
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    const QHostAddress bind(parser.value(bindOption));
    bool rateOk = false;
    const int attemptsPerClient = parser.value(rateOption).toInt(&rateOk);
    bool poolOk = false;
    const int poolSize = parser.value(poolOption).toInt(&poolOk);
    if (!portOk || port > 65535 || bind.isNull() || !rateOk || attemptsPerClient < 0 || !poolOk || poolSize < 1 ||
        poolSize > kMaxPoolSize) {
        std::fprintf(stderr, "invalid --port, --bind, --auth-rate-limit or --db-pool (1 to %d)\n", kMaxPoolSize);
        return 2;
    }

    if (!bind.isLoopback())
        std::fprintf(stderr, "warning: listening on %s, reachable from other machines; Google sign-in is off\n",
                     qPrintable(bind.toString()));
    std::function<void()> stop;
    installSignalHandlers([&stop] {
        if (stop) stop();
        else QCoreApplication::quit();
    });
    try {
        if (parser.isSet(freshOption)) Cluster::wipe(dataDir);
        Config config = Config::loadOrCreate(dataDir);
        config.schemaDir = parser.value(schemaDirOption);
        config.authAttemptsPerClient = attemptsPerClient;
        // The Google stand-in is a development convenience, not an identity provider.
        config.googleSignInStandIn = bind.isLoopback();

        Cluster cluster(dataDir);
        // The pool, the realtime lane and listener, this start-up connection, and some to spare.
        cluster.setMaxConnections(poolSize + RealtimeService::kLaneConnections + 16);
        cluster.start();
        Database database;
        database.open(cluster.conninfo());
        const QStringList applied = applyMigrations(database, config.schemaDir);
        for (const QString& name : applied) std::printf("applied %s\n", qPrintable(name));
        installSecretsKey(database, config);

        Jwt jwt(config.jwtSecret);
        DatabasePool pool(cluster.conninfo(), poolSize);
        pool.start();
        auto server = std::make_unique<Server>(pool, QDir(dataDir).filePath(QStringLiteral("uploads")));
        const quint16 actualPort = server->listen(bind, quint16(port));
        if (actualPort == 0) throw std::runtime_error("cannot listen on the given address and port");
        const QString host = bind.protocol() == QAbstractSocket::IPv6Protocol
                                 ? QLatin1Char('[') + bind.toString() + QLatin1Char(']')
                                 : bind.toString();
        config.publicBaseUrl = QStringLiteral("http://%1:%2").arg(host).arg(actualPort);
        ServerContext context{config, pool, jwt};
        server->addService(std::make_unique<RestService>(context));
        RealtimeService* realtime = registerServices(*server, context);

        if (parser.isSet(seedOption)) seedDemo(database, dataDir);
        if (parser.isSet(envFileOption)) config.writeEnvFile(parser.value(envFileOption));

        // Stopping: no new connections, requests in flight finish, then sockets close with a
        // close frame, each within a bound.
        stop = [&server, realtime] {
            std::printf("stopping: finishing requests in flight\n");
            auto closeSockets = [realtime, done = false]() mutable {
                if (done) return;
                done = true;
                QObject::connect(realtime, &RealtimeService::allClosed, qApp, &QCoreApplication::quit);
                realtime->closeAll();
                QTimer::singleShot(kCloseMs, qApp, &QCoreApplication::quit);
            };
            QObject::connect(server.get(), &Server::drained, qApp, closeSockets);
            QTimer::singleShot(kDrainMs, qApp, closeSockets);
            server->beginShutdown();
        };
        std::printf("Velmora local backend listening on %s (data in %s, %d database connections)\n",
                    qPrintable(config.publicBaseUrl), qPrintable(dataDir), poolSize);
        const int code = app.exec();
        std::printf("stopping\n");
        stop = nullptr;
        if (server->requestsInFlight() > 0)
            std::fprintf(stderr, "stopping with %d requests unanswered\n", server->requestsInFlight());
        // Jobs still running post their answers to the server: end them before it goes.
        pool.stop();
        server.reset();
        if (parser.isSet(envFileOption)) QFile::remove(parser.value(envFileOption));
        cluster.stop();
        return code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-devserver: %s\n", e.what());
        return 1;
    }
}
