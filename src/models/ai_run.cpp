#include "models/ai_run.h"

#include "foundation/hashing.h"
#include "models/decoding_context.h"

using namespace Qt::StringLiterals;

namespace velmora {

AiToolCall AiToolCall::fromJson(const JsonIn& in) {
    return {
        .tool = in.defaulted<QString>("tool"_L1, QString()),
        .action = in.optional<QString>("action"_L1),
        .connection = in.defaulted<QString>("connection"_L1, QString()),
        .connectionId = in.tolerant<QUuid>("connection_id"_L1),
        .ok = in.defaulted<bool>("ok"_L1, true),
        .summary = in.defaulted<QString>("summary"_L1, QString()),
    };
}

void AiToolCall::toJson(JsonOut& out) const {
    out.write("tool"_L1, tool);
    out.writeIfPresent("action"_L1, action);
    out.write("connection"_L1, connection);
    out.writeIfPresent("connection_id"_L1, connectionId);
    out.write("ok"_L1, ok);
    out.write("summary"_L1, summary);
}

size_t qHash(const AiToolCall& v, size_t seed) {
    return Hasher(seed).add(v.tool).add(v.action).add(v.connection).add(v.connectionId).add(v.ok).add(v.summary).result();
}

bool AiRun::hasResult() const {
    return status == AiRunStatus::done && output && !output->isEmpty();
}

AiRun AiRun::fromJson(const JsonIn& in) {
    AiRun r;
    r.id = in.required<QUuid>("id"_L1);
    r.workspaceId = in.required<QUuid>("workspace_id"_L1);
    r.taskId = in.required<QUuid>("task_id"_L1);
    r.aiMemberId = in.required<QUuid>("ai_member_id"_L1);
    r.requestedBy = in.optional<QUuid>("requested_by"_L1);
    r.status = in.defaulted<AiRunStatus>("status"_L1, AiRunStatus::queued);
    r.output = in.optional<QString>("output"_L1);
    r.error = in.optional<QString>("error"_L1);
    r.followupTaskId = in.optional<QUuid>("followup_task_id"_L1);
    r.model = in.optional<QString>("model"_L1);
    r.inputTokens = in.optional<qint64>("input_tokens"_L1);
    r.outputTokens = in.optional<qint64>("output_tokens"_L1);
    r.costUsd = in.optional<double>("cost_usd"_L1);
    r.toolCalls = in.tolerantOr<QList<AiToolCall>>("tool_calls"_L1, {});
    r.revisionOf = in.tolerant<QUuid>("revision_of"_L1);
    r.knowledgeUsed = in.tolerantOr<QList<QUuid>>("knowledge_used"_L1, {});
    r.startedAt = in.optional<QDateTime>("started_at"_L1);
    r.finishedAt = in.optional<QDateTime>("finished_at"_L1);
    const auto created = in.optional<QDateTime>("created_at"_L1);
    r.createdAt = created ? *created : decodingNow();
    return r;
}

void AiRun::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("workspace_id"_L1, workspaceId);
    out.write("task_id"_L1, taskId);
    out.write("ai_member_id"_L1, aiMemberId);
    out.writeIfPresent("requested_by"_L1, requestedBy);
    out.write("status"_L1, status);
    out.writeIfPresent("output"_L1, output);
    out.writeIfPresent("error"_L1, error);
    out.writeIfPresent("followup_task_id"_L1, followupTaskId);
    out.writeIfPresent("model"_L1, model);
    out.writeIfPresent("input_tokens"_L1, inputTokens);
    out.writeIfPresent("output_tokens"_L1, outputTokens);
    out.writeIfPresent("cost_usd"_L1, costUsd);
    out.write("tool_calls"_L1, toolCalls);
    out.writeIfPresent("revision_of"_L1, revisionOf);
    out.write("knowledge_used"_L1, knowledgeUsed);
    out.writeIfPresent("started_at"_L1, startedAt);
    out.writeIfPresent("finished_at"_L1, finishedAt);
    out.write("created_at"_L1, createdAt);
}

size_t qHash(const AiRun& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.workspaceId).add(v.taskId).add(v.aiMemberId).add(v.requestedBy).add(v.status).add(v.output)
        .add(v.error).add(v.followupTaskId).add(v.model).add(v.inputTokens).add(v.outputTokens).add(v.costUsd)
        .add(v.toolCalls).add(v.revisionOf).add(v.knowledgeUsed).add(v.startedAt).add(v.finishedAt).add(v.createdAt)
        .result();
}

}  // namespace velmora
