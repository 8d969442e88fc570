#include "stores/my_workspaces.h"

namespace velmora {

MyWorkspaces& MyWorkspaces::shared() {
    static MyWorkspaces cache;
    return cache;
}

QCoro::Task<void> MyWorkspaces::reset(std::optional<QUuid> scope) {
    scope_ = scope;
    hasKnownList_ = false;
    co_return;
}

}  // namespace velmora
