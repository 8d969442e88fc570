#pragma once
// What a direct task write needs of the pending-writes service (the offline outbox's front):
// once the backend has accepted a status change, older status changes of that task still
// queued offline must go, or a later replay would overwrite the newer status. The outbox's
// service derives from this and registers itself; until then nothing is ever queued, so
// settling has nothing to drop.
#include <QDateTime>
#include <QUuid>

#include <qcoro/qcorotask.h>

namespace velmora {

class PendingWrites {
public:
    virtual ~PendingWrites() = default;

    // Removes every queued status change of the task created at or before `through`, then
    // refreshes the pending count. Never throws.
    virtual QCoro::Task<void> settle(QUuid taskId, QDateTime through) = 0;

    static PendingWrites& shared();
    // The service the app runs with; nullptr goes back to the empty one. The service must
    // outlive its registration.
    static void setShared(PendingWrites* service);
};

}  // namespace velmora
