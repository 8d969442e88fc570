#pragma once
// The workspace's GitHub integration, all of it behind the edge function "github". Only the
// two calls that task writes start are here so far; the integration's own screens bring the
// rest.
#include <QUuid>

#include <qcoro/qcorotask.h>

#include "backend/functions_invoker.h"
#include "foundation/shared_enums.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class GitHubRepositoring {
public:
    virtual ~GitHubRepositoring() = default;
    // Files an issue for a new task where the workspace asks for one; the reply is ignored.
    virtual QCoro::Task<void> autoIssue(QUuid taskId) = 0;
    // Carries a task's new status to its linked issue; the reply is ignored.
    virtual QCoro::Task<void> syncIssueStatus(QUuid taskId, TaskStatus status) = 0;
};

class SupabaseGitHubRepository final : public GitHubRepositoring {
public:
    SupabaseGitHubRepository(SupabaseClient& client, FunctionsInvoker functions)
        : client_(client), functions_(std::move(functions)) {}

    QCoro::Task<void> autoIssue(QUuid taskId) override;
    QCoro::Task<void> syncIssueStatus(QUuid taskId, TaskStatus status) override;

private:
    [[maybe_unused]] SupabaseClient& client_;  // the table reads of the integration use it
    FunctionsInvoker functions_;
};

}  // namespace velmora
