#include "cluster.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <pwd.h>
#include <stdexcept>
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
    return QStringLiteral("/var/lib/velmora-devserver/%1/pg").arg(QString::fromLatin1(key));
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

    // A postmaster left behind by a crash of this backend holds the folder: stop it first.
    int status = 0;
    run(tool(QStringLiteral("pg_ctl")), {QStringLiteral("-D"), pgData_, QStringLiteral("status")}, true, &status);
    if (status == 0)
        run(tool(QStringLiteral("pg_ctl")),
            {QStringLiteral("-D"), pgData_, QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
             QStringLiteral("stop")},
            true);

    const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses= -c fsync=off -c timezone=UTC "
                                           "-c max_connections=50")
                                .arg(socketDir_)
                                .arg(port_);
    run(tool(QStringLiteral("pg_ctl")),
        {QStringLiteral("-D"), pgData_, QStringLiteral("-l"), QDir(pgData_).filePath(QStringLiteral("server.log")),
         QStringLiteral("-o"), options, QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
         QStringLiteral("start")});
    running_ = true;
}

void Cluster::stop() {
    if (!running_) return;
    running_ = false;
    run(tool(QStringLiteral("pg_ctl")),
        {QStringLiteral("-D"), pgData_, QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
         QStringLiteral("stop")},
        true);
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
    int status = 1;
    try {
        leftover.run(leftover.tool(QStringLiteral("pg_ctl")), {QStringLiteral("-D"), leftover.pgData_,
                                                               QStringLiteral("status")},
                     true, &status);
        if (status == 0)
            leftover.run(leftover.tool(QStringLiteral("pg_ctl")),
                         {QStringLiteral("-D"), leftover.pgData_, QStringLiteral("-m"), QStringLiteral("immediate"),
                          QStringLiteral("-w"), QStringLiteral("stop")},
                         true);
    } catch (...) {
    }
    dir.removeRecursively();
    if (!leftover.pgData_.startsWith(dir.absolutePath() + QLatin1Char('/'))) QDir(leftover.pgData_).removeRecursively();
}

}  // namespace velmora::devserver
