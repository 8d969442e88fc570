#include "stores/snapshot_cache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include "foundation/clock.h"
#include "foundation/files.h"
#include "foundation/logging.h"
#include "foundation/uuid_text.h"
#include "stores/owner_only_folder.h"

namespace velmora {
using namespace Qt::StringLiterals;

VELMORA_LOGGING_CATEGORY(lcCache, "cache")

namespace {

QString sanitisedKey(const QString& key) {
    QString out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, key);
    qsizetype start = 0;
    while (start < key.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start) end = key.size();
        const QStringView cluster = QStringView(key).mid(start, end - start);
        const char32_t first = cluster.toUcs4().value(0);
        out += QChar::isLetterOrNumber(first) ? cluster.toString() : u"-"_s;
        start = end;
    }
    return out;
}

// Seconds from the entry's last content change to `now`; none when the file system gives no date.
std::optional<double> ageOf(const QFileInfo& entry, const QDateTime& now) {
    const QDateTime modified = entry.lastModified().toUTC();
    if (!modified.isValid()) return std::nullopt;
    return modified.msecsTo(now) / 1000.0;
}

void pruneFolder(const QString& directory, const QDateTime& now) {
    const QDir dir(directory);
    if (!dir.exists()) return;
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const auto age = ageOf(entry, now);
        if (!age || *age < SnapshotCache::maxAgeSeconds) continue;
        if (entry.isDir() && !entry.isSymLink()) QDir(entry.absoluteFilePath()).removeRecursively();
        else QFile::remove(entry.absoluteFilePath());
    }
}

}  // namespace

SnapshotCache::SnapshotCache(const QString& folder) : worker_(std::make_unique<QThreadPool>()) {
    worker_->setMaxThreadCount(1);  // one operation at a time, in the order they were asked for
    const QString base = QDir::isAbsolutePath(folder) ? QString() : AppPaths::caches();
    if (!QDir::isAbsolutePath(folder) && base.isEmpty()) return;
    directory_ = QDir::cleanPath(base.isEmpty() ? folder : QDir(base).filePath(folder));
    makeOwnerOnlyFolder(directory_);  // a folder that cannot be made shows up as failed writes
}

SnapshotCache::~SnapshotCache() { worker_->waitForDone(); }

SnapshotCache& SnapshotCache::shared() {
    static SnapshotCache cache;
    return cache;
}

QLatin1StringView SnapshotCache::kindName(Kind kind) {
    switch (kind) {
    case Kind::tasks: return "tasks"_L1;
    case Kind::projects: return "projects"_L1;
    case Kind::calendar: return "calendar"_L1;
    case Kind::dashboard: return "dashboard"_L1;
    case Kind::inbox: return "inbox"_L1;
    case Kind::team: return "team"_L1;
    case Kind::meetings: return "meetings"_L1;
    case Kind::scheduling: return "scheduling"_L1;
    case Kind::knowledge: return "knowledge"_L1;
    case Kind::workspaces: return "workspaces"_L1;
    }
    return {};
}

QString SnapshotCache::fileName(Kind kind, const QUuid& scope, const std::optional<QString>& key) {
    QString name = uuidUpper(scope) + u'-' + kindName(kind);
    if (key && !key->isEmpty()) name += u'-' + sanitisedKey(*key);
    return name + u".json"_s;
}

QCoro::Task<void> SnapshotCache::loadDecoding(Kind kind, QUuid scope, std::optional<QString> key,
                                              std::function<void(const QByteArray&)> decode) {
    if (directory_.isEmpty()) co_return;
    const QString path = QDir(directory_).filePath(fileName(kind, scope, key));
    const QDateTime now = Clock::system().now();
    const QString name = kindName(kind);
    QFuture<void> done = QtConcurrent::run(worker_.get(), [path, now, name, decode = std::move(decode)] {
        const QFileInfo entry(path);
        if (!entry.exists()) return;
        // A stale snapshot costs one look at its date; the next prune removes it.
        const auto age = ageOf(entry, now);
        if (!age || *age >= maxAgeSeconds) return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return;
        const QByteArray bytes = file.readAll();
        file.close();
        try {
            decode(bytes);
        } catch (...) {
            QFile::remove(path);
            qCCritical(lcCache).noquote() << "cache discarded for" << name;
        }
    });
    co_await done;
}

QCoro::Task<void> SnapshotCache::saveEncoding(Kind kind, QUuid scope, std::optional<QString> key,
                                              std::function<QByteArray()> encode) {
    if (directory_.isEmpty()) co_return;
    const QString directory = directory_;
    const QString path = QDir(directory_).filePath(fileName(kind, scope, key));
    const QDateTime now = Clock::system().now();
    const QString name = kindName(kind);
    QFuture<void> done = QtConcurrent::run(worker_.get(), [directory, path, now, name, encode = std::move(encode)] {
        try {
            writeFileAtomically(path, encode());
        } catch (...) {
            qCCritical(lcCache).noquote() << "cache write failed for" << name;
        }
        pruneFolder(directory, now);
    });
    co_await done;
}

QCoro::Task<void> SnapshotCache::prune() {
    if (directory_.isEmpty()) co_return;
    const QString directory = directory_;
    const QDateTime now = Clock::system().now();
    QFuture<void> done = QtConcurrent::run(worker_.get(), [directory, now] { pruneFolder(directory, now); });
    co_await done;
}

QCoro::Task<void> SnapshotCache::clear() {
    if (directory_.isEmpty()) co_return;
    const QString directory = directory_;
    QFuture<void> done = QtConcurrent::run(worker_.get(), [directory] {
        QDir(directory).removeRecursively();
        makeOwnerOnlyFolder(directory);
    });
    co_await done;
}

}  // namespace velmora
