#include "stores/snapshot_cache.h"

#include <QDir>

#include "foundation/files.h"

namespace velmora {
using namespace Qt::StringLiterals;

SnapshotCache::SnapshotCache(QString directory)
    : directory_(directory.isEmpty() ? QDir(AppPaths::caches()).filePath(u"Snapshots"_s) : std::move(directory)) {}

SnapshotCache& SnapshotCache::shared() {
    static SnapshotCache cache;
    return cache;
}

QCoro::Task<void> SnapshotCache::removeAll() {
    // The work is synchronous on the calling thread, so no other cache work can be half done.
    QDir(directory_).removeRecursively();
    QDir().mkpath(directory_);
    co_return;
}

}  // namespace velmora
