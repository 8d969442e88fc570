#pragma once
// The app's own recent writes: which rows it has just written (so the realtime feed can tell
// the echo of its own change from someone else's) and a change counter that moves on every
// counted write, remote change and resync, so screens know a cached load is stale.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QUuid>

#include <mutex>
#include <optional>

namespace velmora {

class LocalWrites {
public:
    // How long a noted row counts as the app's own.
    static constexpr qint64 echoWindowMs = 5000;

    static LocalWrites& shared();

    // Notes the present ids as written at `at` and counts one change (also for an empty list);
    // forgets ids noted a whole echo window or more before `at`.
    void note(const QList<std::optional<QUuid>>& ids, const QDateTime& at);
    void note(const QList<QUuid>& ids, const QDateTime& at);
    // Whether one of the present ids was noted less than an echo window before `at`.
    bool isEcho(const QList<std::optional<QUuid>>& ids, const QDateTime& at) const;
    void countChange();
    qint64 changeCount() const;

private:
    mutable std::mutex lock_;
    QHash<QUuid, QDateTime> recent_;
    qint64 changes_ = 0;
};

}  // namespace velmora
