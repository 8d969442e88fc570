#include "cluster.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <libpq-fe.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <unistd.h>

namespace velmora::devserver {

namespace {
constexpr auto kDefaultBinDir = "/usr/lib/postgresql/15/bin";
constexpr auto kSuperuser = "postgres";

struct OsUser {
    uid_t uid;
    gid_t gid;
};

std::optional<OsUser> postgresUser() {
    if (passwd* pw = getpwnam("postgres")) return OsUser{pw->pw_uid, pw->pw_gid};
    return std::nullopt;
}

void chownTree(const QString& path, const OsUser& user) {
    if (::chown(QFile::encodeName(path).constData(), user.uid, user.gid) != 0)
        throw std::runtime_error("cannot hand " + path.toStdString() + " to the postgres user");
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink()) return;
    const auto entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& e : entries) chownTree(e.absoluteFilePath(), user);
}

// Run as root, the cluster belongs to the postgres user, which cannot enter the data folder
// (its owner's alone). Its files then live in a folder of their own, one per data folder, so
// runs against the same data folder still find their cluster; "pg" in the data folder links to
// it. A data folder that already holds a cluster of its own keeps it there.
QString clusterFolder(const QString& dataDir, bool asPostgresUser) {
    const QString inside = QDir(dataDir).filePath(QStringLiteral("pg"));
    const QFileInfo existing(inside);
    if (!asPostgresUser || (existing.isDir() && !existing.isSymLink() && QFileInfo::exists(inside + "/PG_VERSION")))
        return inside;
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(dataDir), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("%1/%2/pg").arg(QString::fromLatin1(Cluster::kClustersRoot), QString::fromLatin1(key));
}

// Whether a process with this id runs (a zombie does not count).
bool processRuns(qint64 pid) {
    if (pid <= 0 || ::kill(pid_t(pid), 0) != 0) return errno == EPERM;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) != "Z";
}

// The postmaster's id from a cluster folder's lock file; 0 when there is none.
qint64 lockedPid(const QString& pgData) {
    QFile lock(QDir(pgData).filePath(QStringLiteral("postmaster.pid")));
    if (!lock.open(QIODevice::ReadOnly)) return 0;
    return lock.readLine().trimmed().toLongLong();
}

// Folders above an outside cluster folder let the postgres user pass, and nothing more.
void letPostgresThrough(const QString& pgData) {
    constexpr auto traverse = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ExeGroup | QFileDevice::ExeOther;
    for (QString dir = QFileInfo(pgData).path(); dir.startsWith(QStringLiteral("/var/lib/"));
         dir = QFileInfo(dir).path())
        QFile::setPermissions(dir, traverse);
}
}  // namespace

Cluster::Cluster(QString dataDir, QString binDir)
    : dataDir_(QDir(dataDir).absolutePath()),
      binDir_(binDir.isEmpty() ? QString::fromLatin1(kDefaultBinDir) : std::move(binDir)) {
    asPostgresUser_ = ::geteuid() == 0;
    pgData_ = clusterFolder(dataDir_, asPostgresUser_);
}

Cluster::~Cluster() {
    try {
        stop();
    } catch (...) {
    }
}

QString Cluster::tool(const QString& name) const {
    const QString path = QDir(binDir_).filePath(name);
    if (QFileInfo::exists(path)) return path;
    const QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty()) throw std::runtime_error("PostgreSQL tool not found: " + name.toStdString());
    return found;
}

void Cluster::run(const QString& program, const QStringList& args, bool allowFailure, int* exitCode) const {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (asPostgresUser_)
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QString::fromLatin1(kSuperuser),
                                                             QStringLiteral("--"), program} + args);
    else
        process.start(program, args);
    if (!process.waitForStarted(10000)) throw std::runtime_error("cannot start " + program.toStdString());
    process.waitForFinished(120000);
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (exitCode) *exitCode = code;
    if (code != 0 && !allowFailure)
        throw std::runtime_error(QFileInfo(program).fileName().toStdString() + " failed: " +
                                 process.readAll().toStdString());
}

void Cluster::start() {
    sweepLeftovers();
    QDir().mkpath(dataDir_);
    std::optional<OsUser> pgUser;
    const QString link = QDir(dataDir_).filePath(QStringLiteral("pg"));
    const bool outside = pgData_ != link;
    if (asPostgresUser_) {
        pgUser = postgresUser();
        if (!pgUser) throw std::runtime_error("running as root needs the postgres user to exist");
        // The postgres user must be able to reach its folder: an older data folder holding its
        // cluster lets it pass (and no more); otherwise the data folder stays private.
        if (!outside) QFile::setPermissions(dataDir_, QFile::permissions(dataDir_) | QFileDevice::ExeOther);
    }

    // A socket folder of its own, short enough for the unix socket path limit.
    QTemporaryDir sockets(QDir::tempPath() + QStringLiteral("/velmora-pg-XXXXXX"));
    sockets.setAutoRemove(false);
    if (!sockets.isValid()) throw std::runtime_error("cannot create a socket folder");
    socketDir_ = sockets.path();
    QFile::setPermissions(socketDir_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (pgUser) chownTree(socketDir_, *pgUser);

    if (outside && QFileInfo::exists(pgData_) && QFileInfo(link).symLinkTarget() != pgData_) {
        // The data folder this cluster served was removed, and its link with it: a new data folder
        // of the same name starts afresh.
        stopLeftover("immediate");
        QDir(pgData_).removeRecursively();
    }
    if (outside) {
        // The cluster folder names its data folder, so a later start can tell it was left behind.
        QDir().mkpath(QFileInfo(pgData_).path());
        QFile owner(QDir(QFileInfo(pgData_).path()).filePath(QString::fromLatin1(kOwnerFile)));
        if (owner.open(QIODevice::WriteOnly | QIODevice::Truncate)) owner.write(QFile::encodeName(dataDir_));
    }
    if (!QFileInfo::exists(QDir(pgData_).filePath(QStringLiteral("PG_VERSION")))) {
        QDir(pgData_).removeRecursively();
        QDir().mkpath(pgData_);
        if (outside) letPostgresThrough(pgData_);
        if (pgUser) chownTree(pgData_, *pgUser);
        run(tool(QStringLiteral("initdb")),
            {QStringLiteral("-D"), pgData_, QStringLiteral("-U"), QString::fromLatin1(kSuperuser),
             QStringLiteral("--auth=trust"), QStringLiteral("--encoding=UTF8"), QStringLiteral("--locale=C.UTF-8"),
             QStringLiteral("--no-sync")});
    } else if (pgUser) {
        chownTree(pgData_, *pgUser);
    }
    if (outside && QFileInfo(link).symLinkTarget() != pgData_) {
        if (QFileInfo(link).isDir() && !QFileInfo(link).isSymLink()) QDir(link).removeRecursively();
        QFile::remove(link);
        QFile::link(pgData_, link);
    }

    // A postmaster left behind by an older backend, or still shutting down after this backend was
    // killed, holds the folder: stop it first.
    stopLeftover("fast");

    // The postmaster is this process's child: it gets SIGINT (a fast shutdown) when this process
    // ends, however it ends, so it never runs on as an orphan.
    postmaster_ = std::make_unique<QProcess>();
    postmaster_->setProcessChannelMode(QProcess::MergedChannels);
    postmaster_->setStandardOutputFile(QDir(pgData_).filePath(QStringLiteral("server.log")), QIODevice::Append);
    postmaster_->setStandardInputFile(QProcess::nullDevice());
    const pid_t parent = ::getpid();
    const uid_t uid = pgUser ? pgUser->uid : 0;
    const gid_t gid = pgUser ? pgUser->gid : 0;
    const bool dropPrivileges = pgUser.has_value();
    postmaster_->setChildProcessModifier([parent, uid, gid, dropPrivileges] {
        // Only async-signal-safe calls here: this runs between fork and exec.
        if (dropPrivileges && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(126);
        // Set after the user changed (a change of user clears it).
        ::prctl(PR_SET_PDEATHSIG, SIGINT);
        if (::getppid() != parent) ::_exit(126);
    });
    postmaster_->start(tool(QStringLiteral("postgres")),
                       {QStringLiteral("-D"), pgData_, QStringLiteral("-k"), socketDir_, QStringLiteral("-p"),
                        QString::number(port_), QStringLiteral("-c"), QStringLiteral("listen_addresses="),
                        QStringLiteral("-c"), QStringLiteral("fsync=off"), QStringLiteral("-c"),
                        QStringLiteral("timezone=UTC"), QStringLiteral("-c"),
                        QStringLiteral("max_connections=%1").arg(maxConnections_)});
    if (!postmaster_->waitForStarted(10000)) throw std::runtime_error("cannot start postgres");
    const QByteArray info = conninfo();
    QDeadlineTimer deadline(60000);
    while (PQping(info.constData()) != PQPING_OK) {
        if (postmaster_->state() == QProcess::NotRunning || deadline.hasExpired()) {
            postmaster_->kill();
            postmaster_->waitForFinished(5000);
            QFile log(QDir(pgData_).filePath(QStringLiteral("server.log")));
            log.open(QIODevice::ReadOnly);
            const QByteArray tail = log.readAll().right(2000);
            throw std::runtime_error("postgres did not start: " + tail.toStdString());
        }
        QThread::msleep(20);
    }
    running_ = true;
}

qint64 Cluster::postmasterPid() const {
    return running_ && postmaster_ ? postmaster_->processId() : 0;
}

void Cluster::stopLeftover(const char* mode) const {
    int status = 0;
    run(tool(QStringLiteral("pg_ctl")), {QStringLiteral("-D"), pgData_, QStringLiteral("status")}, true, &status);
    if (status == 0)
        run(tool(QStringLiteral("pg_ctl")),
            {QStringLiteral("-D"), pgData_, QStringLiteral("-m"), QString::fromLatin1(mode), QStringLiteral("-w"),
             QStringLiteral("stop")},
            true);
}

void Cluster::stop() {
    if (!running_) return;
    running_ = false;
    if (postmaster_ && postmaster_->state() != QProcess::NotRunning) {
        ::kill(pid_t(postmaster_->processId()), SIGINT);
        if (!postmaster_->waitForFinished(60000)) {
            postmaster_->kill();
            postmaster_->waitForFinished(5000);
        }
    }
    postmaster_.reset();
    QDir(socketDir_).removeRecursively();
}

QByteArray Cluster::conninfo() const {
    return QStringLiteral("host=%1 port=%2 user=%3 dbname=postgres application_name=velmora-devserver")
        .arg(socketDir_)
        .arg(port_)
        .arg(QString::fromLatin1(kSuperuser))
        .toUtf8();
}

void Cluster::wipe(const QString& dataDir) {
    QDir dir(dataDir);
    if (!dir.exists()) return;
    const auto entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const bool ours = entries.isEmpty() || entries.contains(QStringLiteral("config.json")) ||
                      entries.contains(QStringLiteral("pg"));
    if (!ours)
        throw std::runtime_error("refusing to wipe " + dataDir.toStdString() +
                                 ": it does not look like a local backend data folder");
    // Stop a postmaster that may still hold it.
    Cluster leftover(dataDir);
    try {
        leftover.stopLeftover("immediate");
    } catch (...) {
    }
    dir.removeRecursively();
    // A cluster kept outside goes with its folder (the one that names the data folder).
    if (!leftover.pgData_.startsWith(dir.absolutePath() + QLatin1Char('/')))
        QDir(QFileInfo(leftover.pgData_).path()).removeRecursively();
}

int Cluster::sweepLeftovers(const QString& clustersRoot) {
    int removed = 0;
    // Cluster folders whose data folder is gone (a test's temporary folder, say).
    const QDir root(clustersRoot);
    for (const QFileInfo& folder : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile owner(QDir(folder.absoluteFilePath()).filePath(QString::fromLatin1(kOwnerFile)));
        // Folders of older versions do not say whose they are: they stay. So does a folder a
        // start may be setting up right now.
        const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-600);
        if (!owner.open(QIODevice::ReadOnly) || QFileInfo(owner).lastModified().toUTC() > settled) continue;
        const QString dataDir = QFile::decodeName(owner.readAll());
        const QString pgData = QDir(folder.absoluteFilePath()).filePath(QStringLiteral("pg"));
        // A data folder that still exists finds its cluster again on its next start.
        if (dataDir.isEmpty() || QFileInfo::exists(dataDir) || processRuns(lockedPid(pgData))) continue;
        if (QDir(folder.absoluteFilePath()).removeRecursively()) ++removed;
    }
    // Socket folders of clusters that are gone (their backend was killed).
    const QDir temp(QDir::tempPath());
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-600);
    for (const QFileInfo& folder : temp.entryInfoList({QStringLiteral("velmora-pg-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (folder.isSymLink() || folder.lastModified().toUTC() > settled) continue;
        if (folder.ownerId() != ::geteuid() && !(::geteuid() == 0 && postgresUser() && folder.ownerId() == postgresUser()->uid))
            continue;
        const QDir sockets(folder.absoluteFilePath());
        bool used = false;
        for (const QString& lock : sockets.entryList({QStringLiteral(".s.PGSQL.*.lock")}, QDir::Files | QDir::Hidden)) {
            QFile file(sockets.filePath(lock));
            if (file.open(QIODevice::ReadOnly) && processRuns(file.readLine().trimmed().toLongLong())) used = true;
        }
        if (!used && QDir(folder.absoluteFilePath()).removeRecursively()) ++removed;
    }
    return removed;
}

}  // namespace velmora::devserver
