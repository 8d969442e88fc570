#pragma once
// Load on a local backend of one's own, for the reliability tests and the load benchmarks: the
// velmora-devserver program on a data folder of its own, a world of users and tasks to work on,
// the request mix (a page of tasks with their assignees, an insert, a procedure, a download),
// and realtime subscribers that record the changes they receive. Loopback only; every loop is
// bounded in count or time.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "support/blocking_http.h"

class QWebSocket;

namespace velmora::test {

class OwnBackend {
public:
    // A temporary data folder unless one is given; `extraArgs` go to the program.
    explicit OwnBackend(QStringList extraArgs = {}, QString dataDir = {});
    ~OwnBackend();
    OwnBackend(const OwnBackend&) = delete;
    OwnBackend& operator=(const OwnBackend&) = delete;

    // Starts the program (with --fresh when asked) and waits until it serves. Throws on failure.
    // The first start picks a free port; later starts serve on the same one.
    void start(bool fresh = true);
    // Stops the program as SIGTERM does (waiting for it to end), then starts it again on the same
    // port and data folder: clients keep their address and find their rows.
    void stop();
    void restart();
    void signal(int signal);
    // The exit status once the program ended within the deadline.
    std::optional<int> waitForExit(std::chrono::milliseconds deadline);
    bool isRunning() const;

    qint64 pid() const;
    qint64 residentKb() const;
    // The cluster's postmaster from its lock file; 0 when there is none.
    qint64 postmasterPid() const;
    QString output() const;
    const QString& dataDir() const { return dataDir_; }

    QString url;
    QString anonKey;
    QString serviceKey;

private:
    std::unique_ptr<QTemporaryDir> temp_;
    QString dataDir_;
    QStringList extraArgs_;
    std::unique_ptr<QProcess> process_;
    QString logPath_;
    int port_ = 0;
};

// Calls on a backend from any thread: blocking, one connection per object.
class BackendApi {
public:
    BackendApi(QString url, QString anonKey) : url_(std::move(url)), anonKey_(std::move(anonKey)), http_(url_) {}
    struct User {
        QString id, email, accessToken;
    };
    BlockingHttp::Reply call(const QByteArray& method, const QString& pathAndQuery, const QString& bearer = {},
                             const QByteArray& body = {}, const BlockingHttp::Headers& extra = {});
    User signUp();
    QString createWorkspace(const User& owner);
    void addMember(const User& owner, const QString& workspaceId, const User& member);
    QString createProject(const User& owner, const QString& workspaceId);
    // Inserts `count` tasks, each assigned to `assignee`; answers their ids.
    QStringList createTasks(const User& owner, const QString& projectId, int count, const QString& assignee);
    const QString& url() const { return url_; }
    const QString& anonKey() const { return anonKey_; }

private:
    QString url_;
    QString anonKey_;
    BlockingHttp http_;
};

// What the request mix works on: one user's workspace with 150 assigned tasks and a file.
struct MixWorld {
    BackendApi::User user;
    QString workspaceId;
    QString projectId;
    QString objectPath;  // bucket/key
    static MixWorld create(BackendApi& api);
};

struct MixStats {
    // The mix's requests, in the order each round sends them.
    static constexpr int kSteps = 4;
    static constexpr const char* kStepNames[kSteps] = {"select", "insert", "rpc", "download"};
    std::mutex mutex;
    std::vector<double> latenciesMs;
    std::vector<double> stepLatenciesMs[kSteps];
    qint64 requests = 0;
    qint64 failures = 0;
    QStringList failureSamples;  // the first few, for the report
    void merge(const std::vector<double>& latencies, qint64 failed, const QStringList& samples);
    // Of every request, or (step ≥ 0) of one kind of request.
    double percentile(double p, int step = -1);
};

// Runs the mix from `clients` threads, each on its own connection, until `stop` is set or
// `duration` passed; each request is timed. Blocks until every client is done.
void runMix(const QString& url, const QString& anonKey, const MixWorld& world, int clients,
            std::chrono::milliseconds duration, MixStats& stats, const std::atomic<bool>* stop = nullptr);

// A realtime socket subscribed to changes of one table, recording what it receives. Lives on the
// thread that creates it (which runs an event loop).
class ChangeSubscriber : public QObject {
public:
    struct Received {
        QString type;
        QJsonObject record;
        QString commitTimestamp;
        qint64 receivedAtMs = 0;  // wall clock
    };
    ChangeSubscriber(const QString& url, const QString& anonKey, const QString& accessToken, const QString& table,
                     const QString& filter = {});
    ~ChangeSubscriber() override;
    bool isJoined() const { return joined_; }
    bool isClosed() const { return closed_; }
    bool joinFailed() const { return joinFailed_; }
    const QList<Received>& received() const { return received_; }
    int closeCode() const { return closeCode_; }
    void leave();

private:
    void onText(const QString& text);
    std::unique_ptr<QWebSocket> socket_;
    QTimer heartbeat_;
    QString topic_;
    QString joinPayload_;
    bool joined_ = false;
    bool joinFailed_ = false;
    bool closed_ = false;
    int closeCode_ = 0;
    QList<Received> received_;
};

struct SoakReport {
    qint64 requests = 0;
    qint64 failures = 0;
    QStringList failureSamples;
    double p50 = 0, p99 = 0;
    qint64 inserts = 0;       // acknowledged or not: one per round of the mix
    qint64 delivered = 0;     // distinct inserts the staying sockets received, summed
    qint64 duplicates = 0;
    qint64 outOfOrder = 0;
    int stayersClosed = 0;
    std::vector<std::pair<qint64, qint64>> residentKb;  // (ms since start, the backend's RSS)
};

// The mix from `clients` threads for `duration`, while 10 sockets stay subscribed to the mix's
// inserts and 20 others keep joining and leaving; the backend's memory is sampled every second.
SoakReport runSoak(OwnBackend& backend, std::chrono::milliseconds duration, int clients = 8);

// Milliseconds since the epoch of a backend timestamp text.
qint64 timestampMs(const QString& text);

}  // namespace velmora::test
