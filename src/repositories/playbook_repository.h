#pragma once
// Playbook runs (one start of a playbook, rows of `playbook_runs`): a workspace's runs with their
// progress, pausing and resuming, dismissing from view, and deleting one (the runner rolls back a
// start that failed).
#include <QList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include "models/playbook_run.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError. A run id without a row is no failure.
class PlaybookRepositoring {
public:
    virtual ~PlaybookRepositoring() = default;
    // Which runs count as finished is the backend's decision; in its order.
    virtual QCoro::Task<QList<PlaybookRunSummary>> listRuns(QUuid workspaceId, bool includeFinished) = 0;
    virtual QCoro::Task<void> setPaused(bool paused, QUuid runId) = 0;
    // Dismissed now; dismissing again moves the time.
    virtual QCoro::Task<void> dismissRun(QUuid runId) = 0;
    virtual QCoro::Task<void> deleteRun(QUuid runId) = 0;
};

class SupabasePlaybookRepository final : public PlaybookRepositoring {
public:
    explicit SupabasePlaybookRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<PlaybookRunSummary>> listRuns(QUuid workspaceId, bool includeFinished) override;
    QCoro::Task<void> setPaused(bool paused, QUuid runId) override;
    QCoro::Task<void> dismissRun(QUuid runId) override;
    QCoro::Task<void> deleteRun(QUuid runId) override;

private:
    QCoro::Task<void> patchRun(QJsonObject patch, QUuid runId);

    SupabaseClient& client_;
};

}  // namespace velmora
