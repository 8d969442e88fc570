#include "sync/reload_on_remote_change.h"

#include <QEvent>
#include <QGuiApplication>

#include "foundation/clock.h"

namespace velmora {

ReloadOnRemoteChange::ReloadOnRemoteChange(RealtimeService& realtime, QObject* view, QList<Table> tables,
                                           std::optional<QUuid> workspaceId, QList<Table> scoped, std::function<void()> reload)
    : QObject(view),
      realtime_(&realtime),
      tables_(std::move(tables)),
      workspaceId_(workspaceId),
      scoped_(std::move(scoped)),
      reload_(std::move(reload)),
      reloadedAt_(Clock::system().now()) {
    lastSignal_ = signal();
    connect(&realtime, &RealtimeService::resyncsChanged, this, &ReloadOnRemoteChange::signalMayHaveMoved);
    connect(&realtime, &RealtimeService::remoteRevisionsChanged, this, &ReloadOnRemoteChange::signalMayHaveMoved);
    if (view) view->installEventFilter(this);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) applicationBecameActive();
        });
    }
}

ReloadOnRemoteChange::~ReloadOnRemoteChange() {
    if (pending_) pending_->cancel();
}

void ReloadOnRemoteChange::setWorkspaceId(const std::optional<QUuid>& workspaceId) {
    workspaceId_ = workspaceId;
    lastSignal_ = signal();
}

qint64 ReloadOnRemoteChange::signal() const {
    if (!realtime_) return 0;
    QList<Table> unscoped;
    QList<Table> scoped;
    for (Table table : tables_) {
        if (workspaceId_ && scoped_.contains(table)) scoped.append(table);
        else unscoped.append(table);
    }
    qint64 sum = realtime_->resyncs() + realtime_->remoteRevision(unscoped, std::nullopt);
    if (!scoped.isEmpty()) sum += realtime_->remoteRevision(scoped, workspaceId_);
    return sum;
}

void ReloadOnRemoteChange::signalMayHaveMoved() {
    const qint64 now = signal();
    if (now == lastSignal_) return;
    lastSignal_ = now;
    scheduleReload();
}

void ReloadOnRemoteChange::applicationBecameActive() {
    if (reloadedAt_.msecsTo(Clock::system().now()) >= std::chrono::milliseconds(frontReloadAge).count()) scheduleReload();
}

bool ReloadOnRemoteChange::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && watched == parent() && pending_) pending_->cancel();
    return QObject::eventFilter(watched, event);
}

void ReloadOnRemoteChange::scheduleReload() {
    if (pending_) pending_->cancel();
    CancellationToken token;
    pending_ = token;
    reloadLater(QPointer<ReloadOnRemoteChange>(this), token);
}

QCoro::Task<void> ReloadOnRemoteChange::reloadLater(QPointer<ReloadOnRemoteChange> self, CancellationToken token) {
    co_await Clock::system().sleepUnlessCancelled(debounce, token);
    if (!self || token.isCancelled()) co_return;
    if (self->pending_ && *self->pending_ == token) self->pending_.reset();
    self->reloadedAt_ = Clock::system().now();
    if (self->reload_) self->reload_();
}

}  // namespace velmora
