#include "support/backend_load.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimer>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>

#include <algorithm>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "support/async_runner.h"

namespace velmora::test {

using namespace Qt::StringLiterals;

namespace {

QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
QByteArray compact(const QJsonArray& a) { return QJsonDocument(a).toJson(QJsonDocument::Compact); }

QJsonValue jsonOf(const QByteArray& body) {
    return QJsonDocument::fromJson("[" + body + "]").array().at(0);
}

void expectStatus(const BlockingHttp::Reply& reply, int status, const char* what) {
    if (reply.status != status)
        throw std::runtime_error(std::string(what) + " failed: " + std::to_string(reply.status) + " " +
                                 reply.body.left(300).toStdString());
}

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

qint64 timestampMs(const QString& text) {
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(QString(text).replace(u' ', u'T'), Qt::ISODateWithMs);
    return t.toMSecsSinceEpoch();
}

OwnBackend::OwnBackend(QStringList extraArgs, QString dataDir) : extraArgs_(std::move(extraArgs)) {
    if (dataDir.isEmpty()) {
        temp_ = std::make_unique<QTemporaryDir>();
        dataDir_ = temp_->filePath(u"data"_s);
    } else {
        dataDir_ = dataDir;
    }
    logPath_ = QFileInfo(dataDir_).absolutePath() + u"/server-"_s + QFileInfo(dataDir_).fileName() + u".log"_s;
}

OwnBackend::~OwnBackend() {
    if (isRunning()) {
        signal(SIGTERM);
        if (!waitForExit(std::chrono::seconds(20))) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
}

void OwnBackend::start(bool fresh) {
    const QString envFile = QFileInfo(dataDir_).absolutePath() + u"/backend-"_s + QFileInfo(dataDir_).fileName() + u".env"_s;
    QFile::remove(envFile);
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(logPath_, QIODevice::Append);
    QStringList args{u"--port"_s, QString::number(port_), u"--auth-rate-limit"_s, u"0"_s, u"--data-dir"_s, dataDir_, u"--env-file"_s,
                     envFile};
    if (fresh) args.append(u"--fresh"_s);
    process_->start(QStringLiteral(VELMORA_DEVSERVER_BINARY), args + extraArgs_);
    if (!process_->waitForStarted(10000)) throw std::runtime_error("velmora-devserver did not start");
    const bool ready = runUntil([&] { return QFileInfo(envFile).size() > 0 || !isRunning(); }, std::chrono::seconds(90));
    if (!ready || !isRunning()) throw std::runtime_error("velmora-devserver did not serve: " + output().toStdString());
    QFile env(envFile);
    env.open(QIODevice::ReadOnly);
    for (const QByteArray& line : env.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        const QByteArray key = line.left(eq), value = line.mid(eq + 1);
        if (key == "VELMORA_SUPABASE_URL") url = QString::fromUtf8(value);
        if (key == "VELMORA_SUPABASE_ANON_KEY") anonKey = QString::fromUtf8(value);
        if (key == "VELMORA_SUPABASE_SERVICE_KEY") serviceKey = QString::fromUtf8(value);
    }
    port_ = QUrl(url).port();
}

void OwnBackend::stop() {
    signal(SIGTERM);
    if (!waitForExit(std::chrono::seconds(20))) throw std::runtime_error("velmora-devserver did not stop");
}

void OwnBackend::restart() {
    stop();
    start(false);
}

void OwnBackend::signal(int signal) {
    if (isRunning()) ::kill(pid_t(process_->processId()), signal);
}

std::optional<int> OwnBackend::waitForExit(std::chrono::milliseconds deadline) {
    if (!process_) return std::nullopt;
    if (process_->state() != QProcess::NotRunning && !process_->waitForFinished(int(deadline.count())))
        return std::nullopt;
    return process_->exitStatus() == QProcess::NormalExit ? process_->exitCode() : -1;
}

bool OwnBackend::isRunning() const { return process_ && process_->state() != QProcess::NotRunning; }

qint64 OwnBackend::pid() const { return isRunning() ? process_->processId() : 0; }

qint64 OwnBackend::residentKb() const {
    QFile status(u"/proc/%1/status"_s.arg(pid()));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

qint64 OwnBackend::postmasterPid() const {
    QFile lock(QDir(dataDir_).filePath(u"pg/postmaster.pid"_s));
    if (!lock.open(QIODevice::ReadOnly)) return 0;
    return lock.readLine().trimmed().toLongLong();
}

QString OwnBackend::output() const {
    QFile log(logPath_);
    log.open(QIODevice::ReadOnly);
    return QString::fromUtf8(log.readAll());
}

BlockingHttp::Reply BackendApi::call(const QByteArray& method, const QString& pathAndQuery, const QString& bearer,
                                     const QByteArray& body, const BlockingHttp::Headers& extra) {
    BlockingHttp::Headers headers{{"apikey", anonKey_.toUtf8()}};
    if (!bearer.isEmpty()) headers.append({"Authorization", "Bearer " + bearer.toUtf8()});
    headers += extra;
    return http_.send(method, pathAndQuery.toUtf8(), headers, body);
}

BackendApi::User BackendApi::signUp() {
    User user;
    user.email = u"load-%1@example.test"_s.arg(QUuid::createUuid().toString(QUuid::Id128));
    const auto reply = call("POST", u"/auth/v1/signup"_s, {},
                            compact(QJsonObject{{u"email"_s, user.email}, {u"password"_s, u"load-password-1"_s}}));
    expectStatus(reply, 200, "sign-up");
    const QJsonObject session = jsonOf(reply.body).toObject();
    user.id = session.value(u"user"_s).toObject().value(u"id"_s).toString();
    user.accessToken = session.value(u"access_token"_s).toString();
    return user;
}

QString BackendApi::createWorkspace(const User& owner) {
    const auto reply = call("POST", u"/rest/v1/rpc/create_workspace_with_slug"_s, owner.accessToken,
                            compact(QJsonObject{{u"workspace_name"_s, u"Load workspace"_s}}));
    expectStatus(reply, 200, "workspace");
    const QJsonValue value = jsonOf(reply.body);
    return value.isObject() ? value.toObject().value(u"id"_s).toString() : value.toString();
}

void BackendApi::addMember(const User& owner, const QString& workspaceId, const User& member) {
    const auto invited = call("POST", u"/rest/v1/invitations"_s, owner.accessToken,
                              compact(QJsonObject{{u"workspace_id"_s, workspaceId},
                                                  {u"email"_s, member.email},
                                                  {u"role"_s, u"member"_s},
                                                  {u"status"_s, u"approved"_s}}),
                              {{"Prefer", "return=representation"}, {"Accept", "application/vnd.pgrst.object+json"}});
    expectStatus(invited, 201, "invitation");
    const QString token = jsonOf(invited.body).toObject().value(u"token"_s).toString();
    expectStatus(call("POST", u"/rest/v1/rpc/accept_invitation"_s, member.accessToken,
                      compact(QJsonObject{{u"p_token"_s, token}})),
                 200, "accepting");
}

QString BackendApi::createProject(const User& owner, const QString& workspaceId) {
    const auto reply = call("POST", u"/rest/v1/projects"_s, owner.accessToken,
                            compact(QJsonObject{{u"workspace_id"_s, workspaceId}, {u"name"_s, u"Load"_s}}),
                            {{"Prefer", "return=representation"}});
    expectStatus(reply, 201, "project");
    return jsonOf(reply.body).toArray().at(0).toObject().value(u"id"_s).toString();
}

QStringList BackendApi::createTasks(const User& owner, const QString& projectId, int count, const QString& assignee) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{u"project_id"_s, projectId}, {u"title"_s, u"Task %1"_s.arg(i)}});
    const auto reply = call("POST", u"/rest/v1/tasks?select=id"_s, owner.accessToken, compact(rows),
                            {{"Prefer", "return=representation"}});
    expectStatus(reply, 201, "tasks");
    QStringList ids;
    QJsonArray assignees;
    for (const QJsonValue& row : jsonOf(reply.body).toArray()) {
        ids.append(row.toObject().value(u"id"_s).toString());
        assignees.append(QJsonObject{{u"task_id"_s, ids.last()}, {u"user_id"_s, assignee}});
    }
    if (!assignee.isEmpty()) expectStatus(call("POST", u"/rest/v1/task_assignees"_s, owner.accessToken, compact(assignees)), 201, "assignees");
    return ids;
}

MixWorld MixWorld::create(BackendApi& api) {
    MixWorld world;
    world.user = api.signUp();
    world.workspaceId = api.createWorkspace(world.user);
    world.projectId = api.createProject(world.user, world.workspaceId);
    const QStringList tasks = api.createTasks(world.user, world.projectId, 150, world.user.id);
    // Attachments live under their task's id.
    world.objectPath = u"attachments/%1/notes.bin"_s.arg(tasks.first());
    const auto uploaded = api.call("POST", u"/storage/v1/object/"_s + world.objectPath, world.user.accessToken,
                                   QByteArray(16 * 1024, 'x'), {{"Content-Type", "application/octet-stream"}});
    expectStatus(uploaded, 200, "upload");
    return world;
}

void MixStats::merge(const std::vector<double>& latencies, qint64 failed, const QStringList& samples) {
    std::lock_guard lock(mutex);
    latenciesMs.insert(latenciesMs.end(), latencies.begin(), latencies.end());
    // A client's latencies come in rounds of the steps, in order.
    for (size_t i = 0; i < latencies.size(); ++i) stepLatenciesMs[i % kSteps].push_back(latencies[i]);
    requests += qint64(latencies.size());
    failures += failed;
    for (const QString& s : samples)
        if (failureSamples.size() < 5) failureSamples.append(s);
}

double MixStats::percentile(double p, int step) {
    std::lock_guard lock(mutex);
    std::vector<double> sorted = step < 0 ? latenciesMs : stepLatenciesMs[step];
    if (sorted.empty()) return 0;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, size_t(p / 100.0 * double(sorted.size())))];
}

void runMix(const QString& url, const QString& anonKey, const MixWorld& world, int clients,
            std::chrono::milliseconds duration, MixStats& stats, const std::atomic<bool>* stop) {
    const qint64 end = nowMs() + duration.count();
    const QString page = u"/rest/v1/tasks?select=id,title,status,deadline,assignees:task_assignees(user_id,assigned_at)"
                         u"&project_id=eq.%1&order=created_at.desc&limit=100"_s.arg(world.projectId);
    const QByteArray rpcBody = compact(QJsonObject{{u"p_workspace_id"_s, world.workspaceId}});
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            BackendApi api(url, anonKey);
            std::vector<double> latencies;
            qint64 failed = 0;
            QStringList samples;
            for (qint64 round = 0; nowMs() < end && !(stop && stop->load()); ++round) {
                for (int step = 0; step < MixStats::kSteps; ++step) {
                    const auto started = std::chrono::steady_clock::now();
                    BlockingHttp::Reply reply;
                    int expected = 200;
                    switch (step) {
                    case 0: reply = api.call("GET", page, world.user.accessToken); break;
                    case 1:
                        expected = 201;
                        reply = api.call("POST", u"/rest/v1/tasks"_s, world.user.accessToken,
                                         compact(QJsonObject{{u"project_id"_s, world.projectId},
                                                             {u"title"_s, u"Load %1-%2"_s.arg(c).arg(round)}}),
                                         {{"Prefer", "return=minimal"}});
                        break;
                    case 2:
                        reply = api.call("POST", u"/rest/v1/rpc/get_onboarding_progress"_s, world.user.accessToken,
                                         rpcBody);
                        break;
                    case 3:
                        reply = api.call("GET", u"/storage/v1/object/authenticated/"_s + world.objectPath,
                                         world.user.accessToken);
                        break;
                    }
                    latencies.push_back(double(std::chrono::duration_cast<std::chrono::microseconds>(
                                                   std::chrono::steady_clock::now() - started)
                                                   .count()) /
                                        1000.0);
                    if (reply.status != expected || (step == 0 && !reply.body.startsWith('['))) {
                        ++failed;
                        if (samples.size() < 3)
                            samples.append(u"step %1: %2 %3"_s.arg(step).arg(reply.status).arg(
                                QString::fromUtf8(reply.body.left(200))));
                    }
                }
            }
            stats.merge(latencies, failed, samples);
        });
    }
    for (std::thread& t : threads) t.join();
}

ChangeSubscriber::ChangeSubscriber(const QString& url, const QString& anonKey, const QString& accessToken,
                                   const QString& table, const QString& filter)
    : socket_(std::make_unique<QWebSocket>()) {
    topic_ = u"realtime:load-%1"_s.arg(QUuid::createUuid().toString(QUuid::Id128));
    QJsonObject binding{{u"event"_s, u"*"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, table}};
    if (!filter.isEmpty()) binding.insert(u"filter"_s, filter);
    const QJsonObject payload{{u"config"_s, QJsonObject{{u"postgres_changes"_s, QJsonArray{binding}}}},
                              {u"access_token"_s, accessToken}};
    joinPayload_ = QString::fromUtf8(compact(QJsonArray{u"1"_s, u"1"_s, topic_, u"phx_join"_s, payload}));
    QUrl address(url + u"/realtime/v1/websocket"_s);
    address.setScheme(u"ws"_s);
    address.setQuery(QUrlQuery{{u"apikey"_s, anonKey}, {u"vsn"_s, u"2.0.0"_s}});
    connect(socket_.get(), &QWebSocket::connected, this, [this] {
        socket_->sendTextMessage(joinPayload_);
        heartbeat_.start();
    });
    // As the app does: a socket that says nothing for a minute is taken for gone.
    heartbeat_.setInterval(20000);
    heartbeat_.callOnTimeout(this, [this] { socket_->sendTextMessage(uR"([null,"hb","phoenix","heartbeat",{}])"_s); });
    connect(socket_.get(), &QWebSocket::textMessageReceived, this, &ChangeSubscriber::onText);
    connect(socket_.get(), &QWebSocket::disconnected, this, [this] {
        closed_ = true;
        closeCode_ = int(socket_->closeCode());
    });
    socket_->open(address);
}

ChangeSubscriber::~ChangeSubscriber() {
    socket_->disconnect(this);
    socket_->abort();
}

void ChangeSubscriber::leave() {
    heartbeat_.stop();
    socket_->disconnect(this);
    socket_->close();
}

void ChangeSubscriber::onText(const QString& text) {
    const qint64 at = QDateTime::currentMSecsSinceEpoch();
    const QJsonArray message = QJsonDocument::fromJson(text.toUtf8()).array();
    const QString event = message.at(3).toString();
    const QJsonObject payload = message.at(4).toObject();
    if (event == u"phx_reply"_s && message.at(1).toString() == u"1"_s) {
        const bool ok = payload.value(u"status"_s).toString() == u"ok"_s;
        joined_ = ok;
        joinFailed_ = !ok;
        return;
    }
    if (event != u"postgres_changes"_s) return;
    const QJsonObject data = payload.value(u"data"_s).toObject();
    received_.append({data.value(u"type"_s).toString(), data.value(u"record"_s).toObject(),
                      data.value(u"commit_timestamp"_s).toString(), at});
}

SoakReport runSoak(OwnBackend& backend, std::chrono::milliseconds duration, int clients) {
    SoakReport report;
    BackendApi api(backend.url, backend.anonKey);
    const MixWorld world = MixWorld::create(api);
    const QString filter = u"project_id=eq."_s + world.projectId;

    // Sockets that stay for the whole soak, and sockets that come and go.
    std::vector<std::unique_ptr<ChangeSubscriber>> stayers;
    for (int i = 0; i < 10; ++i)
        stayers.push_back(std::make_unique<ChangeSubscriber>(backend.url, backend.anonKey, world.user.accessToken,
                                                             u"tasks"_s, filter));
    const bool joined = runUntil(
        [&] { return std::all_of(stayers.begin(), stayers.end(), [](const auto& s) { return s->isJoined(); }); },
        std::chrono::seconds(20));
    if (!joined) throw std::runtime_error("the soak's subscribers could not join");

    MixStats stats;
    std::atomic<bool> mixDone = false;
    std::thread mix([&] {
        runMix(backend.url, backend.anonKey, world, clients, duration, stats);
        mixDone = true;
    });

    std::vector<std::unique_ptr<ChangeSubscriber>> churn;
    const qint64 started = nowMs();
    QTimer tick;
    tick.setInterval(250);
    int ticks = 0;
    tick.callOnTimeout([&] {
        ++ticks;
        // Each tick one churning socket leaves and a new one joins.
        if (churn.size() >= 20) {
            churn.front()->leave();
            churn.erase(churn.begin());
        }
        churn.push_back(std::make_unique<ChangeSubscriber>(backend.url, backend.anonKey, world.user.accessToken,
                                                           u"tasks"_s, filter));
        if (ticks % 4 == 0) report.residentKb.push_back({nowMs() - started, backend.residentKb()});
    });
    tick.start();
    runUntil([&] { return mixDone.load(); }, duration + std::chrono::seconds(120));
    tick.stop();
    mix.join();
    churn.clear();

    // Every acknowledged insert reaches every socket that stayed, once, each client's in order.
    runUntil([&] { return false; }, std::chrono::seconds(2));  // the last changes in flight
    report.requests = stats.requests;
    report.failures = stats.failures;
    report.failureSamples = stats.failureSamples;
    report.p50 = stats.percentile(50);
    report.p99 = stats.percentile(99);
    const QRegularExpression title(u"^Load ([0-9]+)-([0-9]+)$"_s);
    for (const auto& stayer : stayers) {
        QHash<QString, int> seen;
        QHash<int, qint64> lastRound;
        for (const auto& change : stayer->received()) {
            if (change.type != u"INSERT"_s) continue;
            const auto match = title.match(change.record.value(u"title"_s).toString());
            if (!match.hasMatch()) continue;
            if (++seen[match.captured(0)] > 1) ++report.duplicates;
            const int client = match.captured(1).toInt();
            const qint64 round = match.captured(2).toLongLong();
            if (lastRound.contains(client) && round <= lastRound[client]) ++report.outOfOrder;
            lastRound[client] = round;
        }
        report.delivered += seen.size();
        if (stayer->isClosed()) ++report.stayersClosed;
    }
    report.inserts = stats.requests / 4;
    return report;
}

}  // namespace velmora::test
