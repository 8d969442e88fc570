#pragma once
// Work handed to AI members: queueing a run and having it run, and the runs of tasks. Also the
// recent runs the AI members' faces are read from.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "backend/functions_invoker.h"
#include "models/ai_face.h"
#include "models/ai_run.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class AiRunRepositoring {
public:
    virtual ~AiRunRepositoring() = default;
    // Queues the run, then runs it; lasts until the run has answered. Blank guidance and a
    // blank excerpt are not sent.
    virtual QCoro::Task<AiRun> requestRun(QUuid taskId, QUuid aiMemberId, std::optional<QString> guidance,
                                          std::optional<QUuid> revisionOf, std::optional<QString> callExcerpt) = 0;
    // Runs an already queued run.
    virtual QCoro::Task<AiRun> runAiMember(QUuid runId) = 0;
    // Newest first.
    virtual QCoro::Task<QList<AiRun>> runs(QUuid taskId) = 0;
    // The runs of all those tasks together, newest first; nothing is sent for no task.
    virtual QCoro::Task<QList<AiRun>> runsForTasks(QList<QUuid> taskIds) = 0;
};

class SupabaseAiRunRepository final : public AiRunRepositoring {
public:
    SupabaseAiRunRepository(SupabaseClient& client, FunctionsInvoker functions)
        : client_(client), functions_(std::move(functions)) {}

    QCoro::Task<AiRun> requestRun(QUuid taskId, QUuid aiMemberId, std::optional<QString> guidance,
                                  std::optional<QUuid> revisionOf, std::optional<QString> callExcerpt) override;
    QCoro::Task<AiRun> runAiMember(QUuid runId) override;
    QCoro::Task<QList<AiRun>> runs(QUuid taskId) override;
    QCoro::Task<QList<AiRun>> runsForTasks(QList<QUuid> taskIds) override;

    // The parameters of "request_ai_run".
    static QJsonObject requestParameters(const QUuid& taskId, const QUuid& aiMemberId,
                                         const std::optional<QString>& guidance, const std::optional<QUuid>& revisionOf,
                                         const std::optional<QString>& callExcerpt);

private:
    SupabaseClient& client_;
    FunctionsInvoker functions_;
};

// What the AI members' faces are made from: a workspace's runs of the last 14 days (at most
// 300, newest first), each with the status of its follow-up task. Not in the bundle: the main
// window builds one on the shared client. Runs in its caller's context.
class AiFaceRunsRepository {
public:
    explicit AiFaceRunsRepository(const SupabaseClient& client) : client_(&client) {}

    QCoro::Task<QList<AiFaceStateRule::Run>> faceRuns(QUuid workspaceId) const;

private:
    const SupabaseClient* client_;
};

}  // namespace velmora
