#pragma once
// The signed-in user's workspace list, fetched from the backend as rarely as possible: held in
// memory for the user it belongs to (the scope), seeded once from the disk snapshot and then
// refreshed once in the background, and fetched once for every caller that asks while a fetch
// runs. The workspace repository's listing is its only reader; creating a workspace invalidates
// it and signing out resets it. Everything runs on the GUI thread; after every wait the state is
// read again, so a list for another scope never lands.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "models/workspace.h"

namespace velmora {

class SnapshotCache;

namespace detail {
// One backend fetch shared by every caller that waits for it.
class WorkspaceFetch : public QObject {
    Q_OBJECT
public:
    bool done = false;
    QList<Workspace> list;
    std::exception_ptr error;
signals:
    void settled();
};
}  // namespace detail

class MyWorkspaces : public QObject {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<QList<Workspace>>()>;

    explicit MyWorkspaces(SnapshotCache* cache = nullptr, QObject* parent = nullptr);  // nullptr: the shared cache
    static MyWorkspaces& shared();

    // The list for `scope` (the signed-in user; none when nobody is): from memory, else from a
    // disk snapshot of at least one workspace (refreshed once in the background), else from the
    // fetch in flight or a new one. A fetch failure reaches every waiting caller unchanged.
    QCoro::Task<QList<Workspace>> workspaces(std::optional<QUuid> scope, Fetch fetch);
    // Forgets everything and takes the new scope; a running fetch is not cancelled, its callers
    // still get its answer.
    void reset(std::optional<QUuid> scope);
    // Forgets the list and any fetch in flight and leaves the disk alone, so the next call goes
    // to the backend; the scope stays.
    void invalidate();

    const std::optional<QUuid>& scope() const { return scope_; }
    const std::optional<QList<Workspace>>& known() const { return known_; }
    bool askedDisk() const { return askedDisk_; }
    bool isRefreshing() const { return refreshing_; }
    bool isFetching() const { return inFlight_ != nullptr; }

private:
    void store(const QList<Workspace>& list, const std::optional<QUuid>& scope);
    void refreshed(const std::optional<QList<Workspace>>& list, const std::optional<QUuid>& scope);
    static QCoro::Task<void> runFetch(Fetch fetch, std::shared_ptr<detail::WorkspaceFetch> into);
    static QCoro::Task<QList<Workspace>> outcomeOf(std::shared_ptr<detail::WorkspaceFetch> fetch);
    static QCoro::Task<void> refreshInBackground(QPointer<MyWorkspaces> self, Fetch fetch, std::optional<QUuid> scope);

    SnapshotCache& cache_;
    std::optional<QUuid> scope_;
    std::optional<QList<Workspace>> known_;
    bool askedDisk_ = false;
    std::shared_ptr<detail::WorkspaceFetch> inFlight_;
    bool refreshing_ = false;
};

}  // namespace velmora
