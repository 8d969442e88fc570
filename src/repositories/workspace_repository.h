#pragma once
// Workspaces the signed-in user belongs to. Only the shell's read exists so far; the
// workspace subsystem brings the rest.
#include <QList>

#include <qcoro/qcorotask.h>

#include "models/workspace.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class WorkspaceRepositoring {
public:
    virtual ~WorkspaceRepositoring() = default;
    // The signed-in user's workspaces, by name.
    virtual QCoro::Task<QList<Workspace>> fetchWorkspaces() = 0;
};

class SupabaseWorkspaceRepository final : public WorkspaceRepositoring {
public:
    explicit SupabaseWorkspaceRepository(SupabaseClient& client) : client_(client) {}
    QCoro::Task<QList<Workspace>> fetchWorkspaces() override;

private:
    SupabaseClient& client_;
};

}  // namespace velmora
