#pragma once
// The paced tick of task rows: a tick on an open task shows it done at once, writes after 0.7 s
// and keeps the row's pending look for 4 s more; an un-tick (or any tick with reduce motion on)
// writes at once. Keyed by task id, so the pending look follows the task into the Done section.
// The waits run on the injectable clock and are never cancelled: a tick that was accepted is
// written even when the list has gone.
#include <QObject>
#include <QSet>
#include <QUuid>

#include <chrono>
#include <functional>

#include "foundation/shared_enums.h"

namespace velmora {

class Clock;

class TaskDonePacing : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds writeDelay{700};
    static constexpr std::chrono::milliseconds hold{4000};

    explicit TaskDonePacing(QObject* parent = nullptr);

    // Done for any status but done, else to do.
    static TaskStatus tickTarget(TaskStatus current);
    // A second tick while the task's tick is pending is ignored.
    void tick(const QUuid& taskId, TaskStatus current, bool reduceMotion, std::function<void(TaskStatus)> onToggle);
    bool isPending(const QUuid& taskId) const { return pending_.contains(taskId); }
    const QSet<QUuid>& pending() const { return pending_; }

signals:
    // The pending look of the task turned on or off.
    void pendingChanged(const QUuid& taskId, bool pending);

private:
    void setPending(const QUuid& taskId, bool pending);

    QSet<QUuid> pending_;
};

}  // namespace velmora
