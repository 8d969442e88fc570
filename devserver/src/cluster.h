#pragma once
// A private PostgreSQL cluster inside the local backend's data folder. It listens only on a
// unix socket in a folder of its own, so it never collides with another cluster.
#include <QByteArray>
#include <QString>

namespace velmora::devserver {

class Cluster {
public:
    // pgdata lives in <dataDir>/pg; the binaries come from binDir (PostgreSQL 15 by default).
    explicit Cluster(QString dataDir, QString binDir = {});
    ~Cluster();
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    // initdb when new, then start (stopping a leftover postmaster of this cluster first).
    // Throws std::runtime_error with the tool's output on failure.
    void start();
    void stop();
    bool isRunning() const { return running_; }

    // libpq connection string for the cluster's superuser.
    QByteArray conninfo() const;
    QString socketDir() const { return socketDir_; }
    int port() const { return port_; }

    // Removes a data folder that holds a local backend (or nothing). Refuses any other folder.
    static void wipe(const QString& dataDir);

private:
    QString tool(const QString& name) const;
    void run(const QString& program, const QStringList& args, bool allowFailure = false,
             int* exitCode = nullptr) const;

    QString dataDir_;
    QString pgData_;
    QString binDir_;
    QString socketDir_;
    int port_ = 5432;
    bool running_ = false;
    bool asPostgresUser_ = false;
};

}  // namespace velmora::devserver
