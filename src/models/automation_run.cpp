#include "models/automation_run.h"

#include "foundation/hashing.h"
#include "models/coding_extras.h"
#include "models/decoding_context.h"

using namespace Qt::StringLiterals;

namespace velmora {

AutomationStepLog AutomationStepLog::fromJson(const JsonIn& in) {
    return {
        .type = in.defaulted<QString>("type"_L1, QString()),
        .ok = in.defaulted<bool>("ok"_L1, true),
        .result = in.optional<QString>("result"_L1),
        .error = in.optional<QString>("error"_L1),
    };
}

void AutomationStepLog::toJson(JsonOut& out) const {
    out.write("type"_L1, type);
    out.write("ok"_L1, ok);
    out.writeIfPresent("result"_L1, result);
    out.writeIfPresent("error"_L1, error);
}

size_t qHash(const AutomationStepLog& v, size_t seed) {
    return Hasher(seed).add(v.type).add(v.ok).add(v.result).add(v.error).result();
}

namespace {
// The rule joined into a run; only its name is kept.
struct EmbeddedAutomation {
    std::optional<QString> name;
    static EmbeddedAutomation fromJson(const JsonIn& in) { return {in.optional<QString>("name"_L1)}; }
};
}  // namespace

AutomationRun AutomationRun::fromJson(const JsonIn& in) {
    AutomationRun r;
    r.id = in.required<QUuid>("id"_L1);
    r.automationId = in.optional<QUuid>("automation_id"_L1);
    r.workspaceId = in.optional<QUuid>("workspace_id"_L1);
    r.status = in.defaulted<AutomationRunStatus>("status"_L1, AutomationRunStatus::queued);
    r.depth = in.defaulted<qint64>("depth"_L1, 0);
    r.stepsLog = in.tolerantOr<QList<AutomationStepLog>>("steps_log"_L1, {});
    r.error = in.optional<QString>("error"_L1);
    r.pendingStep = in.optional<qint64>("pending_step"_L1);
    r.pendingSummary = in.optional<QString>("pending_summary"_L1);
    r.expiresAt = in.optional<QDateTime>("expires_at"_L1);
    const auto created = in.optional<QDateTime>("created_at"_L1);
    r.createdAt = created ? *created : decodingNow();
    r.finishedAt = in.optional<QDateTime>("finished_at"_L1);
    if (const auto embedded = in.tolerant<EmbeddedAutomation>("automation"_L1)) r.automationName = embedded->name;
    return r;
}

size_t qHash(const AutomationRun& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.automationId).add(v.workspaceId).add(v.status).add(v.depth).add(v.stepsLog).add(v.error)
        .add(v.pendingStep).add(v.pendingSummary).add(v.expiresAt).add(v.createdAt).add(v.finishedAt).add(v.automationName)
        .result();
}

}  // namespace velmora
