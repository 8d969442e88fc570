#pragma once
// The shared cache of the user's workspace list, scoped to one user. Resetting it forgets the
// list, so the next request loads afresh for the new scope.
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

namespace velmora {

class MyWorkspaces {
public:
    static MyWorkspaces& shared();

    const std::optional<QUuid>& scope() const { return scope_; }
    // Whether a list is known for the scope (read from disk or loaded).
    bool hasKnownList() const { return hasKnownList_; }
    void markListKnown() { hasKnownList_ = true; }

    // Never fails.
    QCoro::Task<void> reset(std::optional<QUuid> scope);

private:
    std::optional<QUuid> scope_;
    bool hasKnownList_ = false;
};

}  // namespace velmora
