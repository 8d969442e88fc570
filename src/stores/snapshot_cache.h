#pragma once
// The on-disk copies of screens ("Snapshots" in the app's caches folder), shown at once on the
// next launch while fresh data loads. They belong to the signed-in user and go at sign-out.
#include <QString>

#include <qcoro/qcorotask.h>

namespace velmora {

class SnapshotCache {
public:
    // `directory` defaults to "Snapshots" in AppPaths::caches().
    explicit SnapshotCache(QString directory = {});

    // The app's shared cache.
    static SnapshotCache& shared();

    const QString& directory() const { return directory_; }

    // Deletes the folder with every cached file and makes it again, empty. Failures are
    // ignored: a cache that cannot be removed is no reason to keep someone signed in.
    QCoro::Task<void> removeAll();

private:
    QString directory_;
};

}  // namespace velmora
