// The local backend as a process of the test's own: stopped, killed, restarted, soaked and fed
// a subscriber that stops reading. Loopback only; every wait has a deadline.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebSocketProtocol>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "cluster.h"
#include "support/async_runner.h"
#include "support/backend_load.h"

namespace velmora::test {
namespace {

using namespace Qt::StringLiterals;

// Whether the process runs; a zombie child of ours is reaped on the way.
bool processRuns(qint64 pid) {
    if (pid <= 0) return false;
    ::waitpid(pid_t(pid), nullptr, WNOHANG);
    return ::kill(pid_t(pid), 0) == 0;
}

// Inserts tasks from a few threads until a request fails; remembers the acknowledged ones.
class Writers {
public:
    Writers(const OwnBackend& backend, const MixWorld& world) {
        for (int c = 0; c < 4; ++c)
            threads_.emplace_back([this, c, url = backend.url, key = backend.anonKey, world] {
                BackendApi api(url, key);
                for (int i = 0; i < 100000 && !stop_; ++i) {
                    const QString title = u"Kept %1-%2"_s.arg(c).arg(i);
                    const auto reply = api.call("POST", u"/rest/v1/tasks"_s, world.user.accessToken,
                                                QJsonDocument(QJsonObject{{u"project_id"_s, world.projectId},
                                                                          {u"title"_s, title}})
                                                    .toJson(QJsonDocument::Compact),
                                                {{"Prefer", "return=minimal"}});
                    if (reply.status != 201) break;
                    std::lock_guard lock(mutex_);
                    acknowledged_.append(title);
                }
            });
    }
    ~Writers() { join(); }
    void join() {
        stop_ = true;
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
    }
    qsizetype count() {
        std::lock_guard lock(mutex_);
        return acknowledged_.size();
    }
    QStringList acknowledged() {
        std::lock_guard lock(mutex_);
        return acknowledged_;
    }

private:
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_ = false;
    std::mutex mutex_;
    QStringList acknowledged_;
};

QStringList storedTitles(const OwnBackend& backend, const MixWorld& world) {
    BackendApi api(backend.url, backend.anonKey);
    const auto reply = api.call("GET", u"/rest/v1/tasks?select=title&title=like.Kept*&project_id=eq."_s + world.projectId,
                                world.user.accessToken);
    QStringList titles;
    for (const QJsonValue& row : QJsonDocument::fromJson(reply.body).array())
        titles.append(row.toObject().value(u"title"_s).toString());
    return titles;
}

QStringList missingFrom(const QStringList& acknowledged, const QStringList& stored) {
    const QSet<QString> have(stored.begin(), stored.end());
    QStringList missing;
    for (const QString& title : acknowledged)
        if (!have.contains(title)) missing.append(title);
    return missing;
}

TEST(Reliability, StoppingFinishesRequestsClosesSocketsAndStopsTheCluster) {
    OwnBackend backend;
    backend.start();
    BackendApi api(backend.url, backend.anonKey);
    const MixWorld world = MixWorld::create(api);
    ChangeSubscriber subscriber(backend.url, backend.anonKey, world.user.accessToken, u"tasks"_s);
    ASSERT_TRUE(runUntil([&] { return subscriber.isJoined(); }, std::chrono::seconds(20)));
    const qint64 postmaster = backend.postmasterPid();
    ASSERT_GT(postmaster, 0);

    Writers writers(backend, world);
    ASSERT_TRUE(runUntil([&] { return writers.count() >= 40; }, std::chrono::seconds(30)));
    backend.signal(SIGTERM);
    ASSERT_TRUE(runUntil([&] { return subscriber.isClosed(); }, std::chrono::seconds(20)));
    EXPECT_EQ(subscriber.closeCode(), int(QWebSocketProtocol::CloseCodeGoingAway));
    EXPECT_EQ(backend.waitForExit(std::chrono::seconds(20)), 0) << backend.output().toStdString();
    writers.join();
    EXPECT_FALSE(processRuns(postmaster));

    backend.start(false);
    EXPECT_EQ(missingFrom(writers.acknowledged(), storedTitles(backend, world)), QStringList{});
}

TEST(Reliability, AKilledBackendLeavesNoPostgresBehindAndLosesNoAcknowledgedWrite) {
    // Orphans of the killed backend become this process's children, so the test sees them go.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    OwnBackend backend;
    backend.start();
    BackendApi api(backend.url, backend.anonKey);
    const MixWorld world = MixWorld::create(api);
    const qint64 postmaster = backend.postmasterPid();
    ASSERT_GT(postmaster, 0);

    Writers writers(backend, world);
    ASSERT_TRUE(runUntil([&] { return writers.count() >= 40; }, std::chrono::seconds(30)));
    backend.signal(SIGKILL);
    ASSERT_TRUE(backend.waitForExit(std::chrono::seconds(10)));
    writers.join();
    EXPECT_TRUE(runUntil([&] { return !processRuns(postmaster); }, std::chrono::seconds(30)))
        << "the cluster of a killed backend runs on";

    backend.start(false);
    EXPECT_EQ(missingFrom(writers.acknowledged(), storedTitles(backend, world)), QStringList{});
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A realtime socket that joins and then never reads again, with a tiny receive window.
class StalledSocket {
public:
    StalledSocket(const OwnBackend& backend, const QString& token) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int window = 4096;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
        const QUrl url(backend.url);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(url.port()));
        ::inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
        write("GET /realtime/v1/websocket?apikey=" + backend.anonKey.toUtf8() +
              "&vsn=2.0.0 HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        QByteArray answer;
        char byte;
        while (!answer.endsWith("\r\n\r\n") && readable(5000) && ::recv(fd_, &byte, 1, 0) == 1) answer += byte;
        upgraded_ = answer.startsWith("HTTP/1.1 101");
        const QJsonObject binding{{u"event"_s, u"*"_s}, {u"schema"_s, u"public"_s}, {u"table"_s, u"tasks"_s}};
        const QByteArray join = QJsonDocument(QJsonArray{u"1"_s, u"1"_s, u"realtime:stalled"_s, u"phx_join"_s,
                                                         QJsonObject{{u"config"_s, QJsonObject{{u"postgres_changes"_s,
                                                                                                 QJsonArray{binding}}}},
                                                                     {u"access_token"_s, token}}})
                                    .toJson(QJsonDocument::Compact);
        // A client frame: text, masked (with a zero key, which leaves the bytes as they are).
        QByteArray frame("\x81", 1);
        frame += char(0x80 | 126);
        frame += char(join.size() >> 8);
        frame += char(join.size() & 0xff);
        frame += QByteArray(4, '\0');
        write(frame + join);
    }
    ~StalledSocket() { ::close(fd_); }
    bool upgraded() const { return upgraded_; }
    // Reads everything the server had sent: true when the server closed the connection.
    bool closedByServer(int timeoutMs) {
        char chunk[65536];
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (!readable(200)) continue;
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
        }
        return false;
    }

private:
    void write(const QByteArray& bytes) { [[maybe_unused]] auto n = ::send(fd_, bytes.constData(), bytes.size(), MSG_NOSIGNAL); }
    bool readable(int ms) {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0;
    }
    int fd_ = -1;
    bool upgraded_ = false;
};

TEST(Reliability, ASubscriberThatStopsReadingIsClosedAndSlowsNobody) {
    OwnBackend backend;
    backend.start();
    BackendApi api(backend.url, backend.anonKey);
    const MixWorld world = MixWorld::create(api);
    const QString task = api.createTasks(world.user, world.projectId, 1, {}).first();
    ChangeSubscriber reader(backend.url, backend.anonKey, world.user.accessToken, u"tasks"_s);
    StalledSocket stalled(backend, world.user.accessToken);
    ASSERT_TRUE(stalled.upgraded());
    ASSERT_TRUE(runUntil([&] { return reader.isJoined(); }, std::chrono::seconds(20)));

    // 100 changes of a quarter of a megabyte each: far more than the stalled socket may have queued.
    constexpr int kChanges = 100;
    std::thread writer([&] {
        BackendApi own(backend.url, backend.anonKey);
        for (int i = 0; i < kChanges; ++i)
            own.call("PATCH", u"/rest/v1/tasks?id=eq."_s + task, world.user.accessToken,
                     QJsonDocument(QJsonObject{{u"description"_s, QString(256 * 1024, QChar(u'a' + i % 26))}})
                         .toJson(QJsonDocument::Compact));
    });
    const bool allArrived = runUntil([&] { return reader.received().size() >= kChanges; }, std::chrono::seconds(90));
    writer.join();
    EXPECT_TRUE(allArrived) << reader.received().size() << "\n" << backend.output().right(1000).toStdString();
    EXPECT_FALSE(reader.isClosed());
    EXPECT_TRUE(stalled.closedByServer(30000));
    EXPECT_TRUE(backend.output().contains(u"realtime: closing a socket that fell"_s));
}

TEST(Reliability, ShortSoakLosesNothingAndKeepsItsMemory) {
    OwnBackend backend;
    backend.start();
    // Four clients: their inserts fan out to 30 sockets that this one thread reads; with more,
    // the test's own reading falls behind and the server rightly closes its slowest sockets.
    const SoakReport report = runSoak(backend, std::chrono::seconds(20), 4);
    EXPECT_EQ(report.failures, 0) << report.failureSamples.join(u"\n"_s).toStdString();
    EXPECT_GT(report.inserts, 100);
    EXPECT_EQ(report.delivered, 10 * report.inserts) << backend.output().right(2000).toStdString();
    EXPECT_EQ(report.duplicates, 0);
    EXPECT_EQ(report.outOfOrder, 0);
    EXPECT_EQ(report.stayersClosed, 0);
    // Memory over the second half: at most 10% above where it stood at the half.
    qint64 atHalf = 0, peak = 0;
    for (const auto& [ms, kb] : report.residentKb) {
        if (ms < 10000) continue;
        if (atHalf == 0) atHalf = kb;
        peak = std::max(peak, kb);
    }
    ASSERT_GT(atHalf, 0);
    EXPECT_LE(peak, atHalf + atHalf / 10) << "at the half " << atHalf << " kB, at most " << peak << " kB after";
}

TEST(Reliability, ClusterFoldersOfGoneDataFoldersAreSwept) {
    QTemporaryDir root, data;
    const auto folder = [&](const QString& key, const QString& owner) {
        QDir(root.path()).mkpath(key + u"/pg"_s);
        if (owner.isEmpty()) return;
        QFile file(root.filePath(key + u"/data-dir"_s));
        file.open(QIODevice::WriteOnly);
        file.write(owner.toUtf8());
        file.flush();
        // Old enough to be past any start setting it up.
        file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime);
        file.close();
    };
    folder(u"gone"_s, data.filePath(u"removed-meanwhile"_s));
    folder(u"kept"_s, data.path());
    folder(u"older-version"_s, {});
    EXPECT_EQ(devserver::Cluster::sweepLeftovers(root.path()), 1);
    EXPECT_FALSE(QDir(root.filePath(u"gone"_s)).exists());
    EXPECT_TRUE(QDir(root.filePath(u"kept"_s)).exists());
    EXPECT_TRUE(QDir(root.filePath(u"older-version"_s)).exists());

    // Run as root the cluster lives outside its data folder, and goes with it when wiped.
    if (::geteuid() != 0) return;
    QTemporaryDir parent;
    const QString dataDir = parent.filePath(u"data"_s);
    devserver::Cluster cluster(dataDir);
    cluster.start();
    cluster.stop();
    const QString outside = QFileInfo(QFileInfo(QDir(dataDir).filePath(u"pg"_s)).symLinkTarget()).path();
    ASSERT_TRUE(outside.startsWith(QString::fromLatin1(devserver::Cluster::kClustersRoot))) << outside.toStdString();
    QFile(QDir(dataDir).filePath(u"config.json"_s)).open(QIODevice::WriteOnly);
    devserver::Cluster::wipe(dataDir);
    EXPECT_FALSE(QDir(outside).exists());
}

}  // namespace
}  // namespace velmora::test
