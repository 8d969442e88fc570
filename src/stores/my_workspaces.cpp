#include "stores/my_workspaces.h"

#include <qcoro/qcorosignal.h>

#include "stores/snapshot_cache.h"

namespace velmora {

namespace {
// Saves the list without anyone waiting; the cache logs its own failures.
QCoro::Task<void> saveQuietly(SnapshotCache& cache, QList<Workspace> list, QUuid scope) {
    co_await cache.save(std::move(list), SnapshotCache::Kind::workspaces, scope);
}
}  // namespace

MyWorkspaces::MyWorkspaces(SnapshotCache* cache, QObject* parent)
    : QObject(parent), cache_(cache ? *cache : SnapshotCache::shared()) {}

MyWorkspaces& MyWorkspaces::shared() {
    static MyWorkspaces cache;
    return cache;
}

QCoro::Task<QList<Workspace>> MyWorkspaces::workspaces(std::optional<QUuid> scope, Fetch fetch) {
    QPointer<MyWorkspaces> self(this);
    if (scope != scope_) reset(scope);
    if (known_) co_return QList<Workspace>(*known_);

    if (scope && !askedDisk_) {
        askedDisk_ = true;
        const std::optional<QList<Workspace>> disk = co_await cache_.load<QList<Workspace>>(SnapshotCache::Kind::workspaces, *scope);
        if (!self) co_return disk.value_or(QList<Workspace>());
        // Another caller may have filled the list meanwhile; its list wins over the disk's.
        if (known_) co_return QList<Workspace>(*known_);
        if (disk && !disk->isEmpty()) {
            if (scope_ == scope) {
                known_ = *disk;
                if (!refreshing_) {
                    refreshing_ = true;
                    refreshInBackground(self, fetch, scope);
                }
            }
            co_return QList<Workspace>(*disk);
        }
    }

    if (inFlight_) co_return co_await outcomeOf(inFlight_);

    auto started = std::make_shared<detail::WorkspaceFetch>();
    inFlight_ = started;
    runFetch(std::move(fetch), started);
    QList<Workspace> list;
    bool failed = false;
    try {
        list = co_await outcomeOf(started);
    } catch (...) {
        failed = true;
    }
    // Only this caller clears its own fetch: after an invalidate a newer one may be in flight.
    if (self && inFlight_ == started) inFlight_.reset();
    if (failed) std::rethrow_exception(started->error);
    if (self && scope_ == scope) store(list, scope);
    co_return list;
}

void MyWorkspaces::reset(std::optional<QUuid> scope) {
    scope_ = scope;
    known_.reset();
    askedDisk_ = false;
    inFlight_.reset();
    refreshing_ = false;
}

void MyWorkspaces::invalidate() {
    known_.reset();
    askedDisk_ = true;
    inFlight_.reset();
}

void MyWorkspaces::store(const QList<Workspace>& list, const std::optional<QUuid>& scope) {
    known_ = list;
    if (!scope || list.isEmpty()) return;
    saveQuietly(cache_, list, *scope);
}

void MyWorkspaces::refreshed(const std::optional<QList<Workspace>>& list, const std::optional<QUuid>& scope) {
    refreshing_ = false;
    if (!list || list->isEmpty()) return;  // the disk's list stays held
    if (scope_ == scope) store(*list, scope);
}

QCoro::Task<void> MyWorkspaces::runFetch(Fetch fetch, std::shared_ptr<detail::WorkspaceFetch> into) {
    try {
        into->list = co_await fetch();
    } catch (...) {
        into->error = std::current_exception();
    }
    into->done = true;
    emit into->settled();
}

QCoro::Task<QList<Workspace>> MyWorkspaces::outcomeOf(std::shared_ptr<detail::WorkspaceFetch> fetch) {
    if (!fetch->done) co_await qCoro(fetch.get(), &detail::WorkspaceFetch::settled);
    if (fetch->error) std::rethrow_exception(fetch->error);
    co_return QList<Workspace>(fetch->list);
}

QCoro::Task<void> MyWorkspaces::refreshInBackground(QPointer<MyWorkspaces> self, Fetch fetch, std::optional<QUuid> scope) {
    std::optional<QList<Workspace>> list;
    try {
        list = co_await fetch();
    } catch (...) {
        // A failed refresh is dropped: the list from disk stays what callers get.
    }
    if (self) self->refreshed(list, scope);
}

}  // namespace velmora
