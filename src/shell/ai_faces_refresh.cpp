#include "shell/ai_faces_refresh.h"

#include "foundation/clock.h"
#include "repositories/repository_support.h"
#include "stores/ai_face_store.h"
#include "sync/reload_on_remote_change.h"

namespace velmora {

AiFacesRefresh::AiFacesRefresh(AiFaceStore& store, RealtimeService& realtime, FetchRuns fetch, Clock& clock,
                               QObject* view)
    : QObject(view), store_(&store), fetch_(std::move(fetch)), clock_(clock) {
    using Table = RealtimeService::Table;
    QPointer<AiFacesRefresh> self(this);
    reloads_ = new ReloadOnRemoteChange(realtime, view, {Table::aiRuns, Table::tasks}, std::nullopt, {Table::aiRuns}, [self] {
        if (self) runInBackground(self->refresh(self->workspaceId_));
    });
}

void AiFacesRefresh::setWorkspaceId(const std::optional<QUuid>& workspaceId) {
    const QVariant key = workspaceId ? QVariant(workspaceId->toString()) : QVariant(QString());
    if (loop_.key() == key && loop_.isRunning()) return;
    workspaceId_ = workspaceId;
    reloads_->setWorkspaceId(workspaceId);
    QPointer<AiFacesRefresh> self(this);
    loop_.start(key, [self, workspaceId](CancellationToken token) -> QCoro::Task<void> {
        if (self) co_await self->loop(workspaceId, token);
    });
}

void AiFacesRefresh::stop() { loop_.cancel(); }

QCoro::Task<void> AiFacesRefresh::loop(std::optional<QUuid> workspaceId, CancellationToken token) {
    QPointer<AiFacesRefresh> self(this);
    Clock& clock = clock_;
    while (self && !token.isCancelled()) {
        co_await self->refresh(workspaceId);
        if (!self || token.isCancelled()) co_return;
        if (!co_await clock.sleepUnlessCancelled(period, token)) co_return;
    }
}

QCoro::Task<void> AiFacesRefresh::refresh(std::optional<QUuid> workspaceId) {
    QPointer<AiFaceStore> store = store_;
    if (!store) co_return;
    if (!workspaceId) {
        store->setStates({});
        co_return;
    }
    Clock& clock = clock_;
    QList<AiFaceStateRule::Run> runs;
    try {
        runs = co_await fetch_(*workspaceId);
    } catch (...) {
        co_return;  // the faces stay; the next tick or change tries again
    }
    if (!store) co_return;
    const QDateTime now = clock.now();
    QHash<QUuid, QList<AiFaceStateRule::Run>> byMember;
    QList<QUuid> order;
    for (const AiFaceStateRule::Run& run : std::as_const(runs)) {
        if (!byMember.contains(run.memberId)) order << run.memberId;
        byMember[run.memberId] << run;
    }
    QHash<QUuid, AiFaceState> faces;
    for (const QUuid& member : std::as_const(order)) faces.insert(member, AiFaceStateRule::state(byMember.value(member), now));
    // setStates itself stays silent for an equal map.
    if (faces != store->states()) store->setStates(faces);
}

}  // namespace velmora
