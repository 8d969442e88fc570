#pragma once
// When a screen reloads because its tables changed elsewhere: attached to the screen's view with
// the tables its data comes from, it calls the screen's reload, debounced by 0.4 s, whenever a
// change of one of those tables arrives that this app did not write itself, whenever the feed
// resyncs, and when the app comes back to the front at least 30 s after the last reload. Tables
// in `scoped` count only for changes from `workspaceId` (or rows that named no workspace). The
// screen keeps full control of how it reloads; this only decides when. On the GUI thread.
//
//   auto* reloads = new ReloadOnRemoteChange(env.realtime(), this, {Table::tasks, Table::calendarBlocks},
//                                            std::nullopt, {}, [this] { model_->reload(); });
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <chrono>
#include <functional>
#include <optional>

#include "foundation/cancellation.h"
#include "sync/realtime_service.h"

namespace velmora {

class ReloadOnRemoteChange : public QObject {
    Q_OBJECT
public:
    using Table = RealtimeService::Table;

    static constexpr std::chrono::milliseconds debounce{400};
    static constexpr std::chrono::seconds frontReloadAge{30};

    // Lives as a child of `view`; watches it to drop a pending reload when it is hidden.
    ReloadOnRemoteChange(RealtimeService& realtime, QObject* view, QList<Table> tables, std::optional<QUuid> workspaceId,
                         QList<Table> scoped, std::function<void()> reload);
    ~ReloadOnRemoteChange() override;

    // What the screen shows changed workspace: the signal is taken afresh, without a reload.
    void setWorkspaceId(const std::optional<QUuid>& workspaceId);

    // Moves exactly when a relevant remote change arrives or the feed resyncs.
    qint64 signal() const;
    bool isPending() const { return pending_.has_value() && !pending_->isCancelled(); }  // a reload is waiting
    const QDateTime& reloadedAt() const { return reloadedAt_; }

    // The app came to the front (connected to the application's state; tests call it).
    void applicationBecameActive();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void signalMayHaveMoved();
    void scheduleReload();
    static QCoro::Task<void> reloadLater(QPointer<ReloadOnRemoteChange> self, CancellationToken token);

    QPointer<RealtimeService> realtime_;
    QList<Table> tables_;
    std::optional<QUuid> workspaceId_;
    QList<Table> scoped_;
    std::function<void()> reload_;
    std::optional<CancellationToken> pending_;
    QDateTime reloadedAt_;
    qint64 lastSignal_ = 0;
};

}  // namespace velmora
