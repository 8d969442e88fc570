#include "stores/pending_writes.h"

namespace velmora {

namespace {
class NothingQueued final : public PendingWrites {
public:
    QCoro::Task<bool> holdIfOffline(Mutation, std::exception_ptr) override { co_return false; }
    QCoro::Task<void> settle(QUuid, QDateTime) override { co_return; }
};

PendingWrites*& registered() {
    static PendingWrites* service = nullptr;
    return service;
}
}  // namespace

PendingWrites& PendingWrites::shared() {
    static NothingQueued empty;
    PendingWrites* service = registered();
    return service ? *service : empty;
}

void PendingWrites::setShared(PendingWrites* service) { registered() = service; }

}  // namespace velmora
