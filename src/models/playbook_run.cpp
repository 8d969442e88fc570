#include "models/playbook_run.h"

#include "foundation/hashing.h"
#include "foundation/uuid_source.h"

namespace velmora {

using namespace Qt::StringLiterals;

PlaybookRun PlaybookRun::fromJson(const JsonIn& in) { return fromJson(in, UuidSource::system()); }

PlaybookRun PlaybookRun::fromJson(const JsonIn& in, UuidSource& uuids) {
    PlaybookRun run;
    run.id = in.required<QUuid>("id"_L1);
    const auto workspaceId = in.optional<QUuid>("workspace_id"_L1);
    run.workspaceId = workspaceId ? *workspaceId : uuids.next();
    run.templateId = in.optional<QUuid>("template_id"_L1);
    run.projectId = in.required<QUuid>("project_id"_L1);
    run.name = in.required<QString>("name"_L1);
    run.isPaused = in.defaulted<bool>("is_paused"_L1, false);
    run.dismissedAt = in.optional<QDateTime>("dismissed_at"_L1);
    run.startedBy = in.optional<QUuid>("started_by"_L1);
    run.createdAt = in.optional<QDateTime>("created_at"_L1);
    return run;
}

void PlaybookRun::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("name"_L1, name);
    out.write("workspace_id"_L1, workspaceId);
    out.write("project_id"_L1, projectId);
    out.write("is_paused"_L1, isPaused);
    out.writeIfPresent("template_id"_L1, templateId);
    out.writeIfPresent("dismissed_at"_L1, dismissedAt);
    out.writeIfPresent("started_by"_L1, startedBy);
    out.writeIfPresent("created_at"_L1, createdAt);
}

size_t qHash(const PlaybookRun& r, size_t seed) {
    return Hasher(seed)
        .add(r.id)
        .add(r.workspaceId)
        .add(r.templateId)
        .add(r.projectId)
        .add(r.name)
        .add(r.isPaused)
        .add(r.dismissedAt)
        .add(r.startedBy)
        .add(r.createdAt)
        .result();
}

PlaybookRunSummary PlaybookRunSummary::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .templateId = in.optional<QUuid>("template_id"_L1),
        .projectId = in.required<QUuid>("project_id"_L1),
        .projectName = in.defaulted<QString>("project_name"_L1, u"Inbox"_s),
        .name = in.required<QString>("name"_L1),
        .isPaused = in.defaulted<bool>("is_paused"_L1, false),
        .dismissedAt = in.optional<QDateTime>("dismissed_at"_L1),
        .startedBy = in.optional<QUuid>("started_by"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
        .totalSteps = in.defaulted<qint64>("total_steps"_L1, 0),
        .doneSteps = in.defaulted<qint64>("done_steps"_L1, 0),
        .aiQueued = in.defaulted<qint64>("ai_queued"_L1, 0),
        .aiRunning = in.defaulted<qint64>("ai_running"_L1, 0),
        .aiFailed = in.defaulted<qint64>("ai_failed"_L1, 0),
    };
}

void PlaybookRunSummary::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("name"_L1, name);
    out.write("project_id"_L1, projectId);
    out.write("project_name"_L1, projectName);
    out.write("is_paused"_L1, isPaused);
    out.write("total_steps"_L1, totalSteps);
    out.write("done_steps"_L1, doneSteps);
    out.write("ai_queued"_L1, aiQueued);
    out.write("ai_running"_L1, aiRunning);
    out.write("ai_failed"_L1, aiFailed);
    out.writeIfPresent("template_id"_L1, templateId);
    out.writeIfPresent("dismissed_at"_L1, dismissedAt);
    out.writeIfPresent("started_by"_L1, startedBy);
    out.writeIfPresent("created_at"_L1, createdAt);
}

size_t qHash(const PlaybookRunSummary& s, size_t seed) {
    return Hasher(seed)
        .add(s.id)
        .add(s.templateId)
        .add(s.projectId)
        .add(s.projectName)
        .add(s.name)
        .add(s.isPaused)
        .add(s.dismissedAt)
        .add(s.startedBy)
        .add(s.createdAt)
        .add(s.totalSteps)
        .add(s.doneSteps)
        .add(s.aiQueued)
        .add(s.aiRunning)
        .add(s.aiFailed)
        .result();
}

}  // namespace velmora
