#pragma once
// A private PostgreSQL cluster inside the local backend's data folder. It listens only on a
// unix socket in a folder of its own, so it never collides with another cluster. The postmaster
// runs as a child of the backend and stops when the backend goes, even when it is killed.
#include <QByteArray>
#include <QString>

#include <memory>

class QProcess;

namespace velmora::devserver {

class Cluster {
public:
    // pgdata lives in <dataDir>/pg; the binaries come from binDir (PostgreSQL 15 by default).
    explicit Cluster(QString dataDir, QString binDir = {});
    ~Cluster();
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    // Connections the cluster accepts (set before start).
    void setMaxConnections(int count) { maxConnections_ = count; }

    // initdb when new, then start (stopping a leftover postmaster of this cluster first).
    // Throws std::runtime_error with the tool's output on failure.
    void start();
    // A fast shutdown: sessions end, the cluster writes a checkpoint.
    void stop();
    bool isRunning() const { return running_; }
    // The postmaster's process id, 0 when not running.
    qint64 postmasterPid() const;

    // libpq connection string for the cluster's superuser.
    QByteArray conninfo() const;
    QString socketDir() const { return socketDir_; }
    int port() const { return port_; }

    // Removes a data folder that holds a local backend (or nothing), with its cluster folder
    // when that lives elsewhere. Refuses any other folder.
    static void wipe(const QString& dataDir);
    // Removes cluster folders kept outside their data folder (run as root) whose data folder is
    // gone, and socket folders no running cluster uses. Answers how many folders went.
    static int sweepLeftovers(const QString& clustersRoot = QString::fromLatin1(kClustersRoot));

    static constexpr auto kClustersRoot = "/var/lib/velmora-devserver";
    // The file in an outside cluster folder that names its data folder.
    static constexpr auto kOwnerFile = "data-dir";

private:
    QString tool(const QString& name) const;
    void run(const QString& program, const QStringList& args, bool allowFailure = false,
             int* exitCode = nullptr) const;
    void stopLeftover(const char* mode) const;

    QString dataDir_;
    QString pgData_;
    QString binDir_;
    QString socketDir_;
    int port_ = 5432;
    int maxConnections_ = 50;
    bool running_ = false;
    bool asPostgresUser_ = false;
    std::unique_ptr<QProcess> postmaster_;
};

}  // namespace velmora::devserver
