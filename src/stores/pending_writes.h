#pragma once
// What screens and repositories need of the pending-writes service, the front of the offline
// queue (its implementation, with the replay, sits above the repositories):
// - a screen whose write failed asks holdIfOffline whether the failure was a lost connection;
//   then the write waits in the queue and the screen keeps its change, else it undoes it;
// - once the backend has accepted a status change, older status changes of that task still
//   queued must go, or a later replay would overwrite the newer status (settle).
// Until the service registers itself nothing is ever queued.
#include <QDateTime>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <exception>

#include "stores/mutation.h"

namespace velmora {

class PendingWrites {
public:
    virtual ~PendingWrites() = default;

    // Queues the write when `error` is a connectivity failure and a user's queue is bound;
    // answers whether it was queued. Never throws.
    virtual QCoro::Task<bool> holdIfOffline(Mutation mutation, std::exception_ptr error) = 0;
    // Removes every queued status change of the task created at or before `through`, then
    // refreshes the pending count. Never throws.
    virtual QCoro::Task<void> settle(QUuid taskId, QDateTime through) = 0;

    static PendingWrites& shared();
    // The service the app runs with; nullptr goes back to the empty one. The service must
    // outlive its registration.
    static void setShared(PendingWrites* service);
};

}  // namespace velmora
