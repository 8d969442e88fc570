#include "models/project_template.h"

#include "foundation/hashing.h"

namespace velmora {

using namespace Qt::StringLiterals;

ProjectTemplate ProjectTemplate::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .name = in.required<QString>("name"_L1),
        .description = in.optional<QString>("description"_L1),
        .color = in.optional<QString>("color"_L1),
        .areaId = in.optional<QUuid>("area_id"_L1),
        .deadlineMode = in.defaulted<TemplateDeadlineMode>("deadline_mode"_L1, TemplateDeadlineMode::none),
        .kind = in.defaulted<TemplateKind>("kind"_L1, TemplateKind::project),
        .requiresBrief = in.defaulted<bool>("requires_brief"_L1, false),
        .createdBy = in.optional<QUuid>("created_by"_L1),
        .isSample = in.defaulted<bool>("is_sample"_L1, false),
    };
}

void ProjectTemplate::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("workspace_id"_L1, workspaceId);
    out.write("name"_L1, name);
    out.writeIfPresent("description"_L1, description);
    out.writeIfPresent("color"_L1, color);
    out.writeIfPresent("area_id"_L1, areaId);
    out.write("deadline_mode"_L1, deadlineMode);
    out.write("kind"_L1, kind);
    out.write("requires_brief"_L1, requiresBrief);
    out.writeIfPresent("created_by"_L1, createdBy);
    out.write("is_sample"_L1, isSample);
}

size_t qHash(const ProjectTemplate& t, size_t seed) {
    return Hasher(seed)
        .add(t.id)
        .add(t.workspaceId)
        .add(t.name)
        .add(t.description)
        .add(t.color)
        .add(t.areaId)
        .add(t.deadlineMode)
        .add(t.kind)
        .add(t.requiresBrief)
        .add(t.createdBy)
        .add(t.isSample)
        .result();
}

TemplateTask TemplateTask::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .templateId = in.required<QUuid>("template_id"_L1),
        .title = in.required<QString>("title"_L1),
        .description = in.optional<QString>("description"_L1),
        .priority = in.defaulted<TaskPriority>("priority"_L1, TaskPriority::medium),
        .estimatedMinutes = in.optional<qint64>("estimated_minutes"_L1),
        .deadlineOffsetDays = in.optional<qint64>("deadline_offset_days"_L1),
        .startOffsetDays = in.optional<qint64>("start_offset_days"_L1),
        .durationDays = in.optional<qint64>("duration_days"_L1),
        .position = in.optional<double>("position"_L1),
        .defaultAssigneeIds = in.defaulted<QList<QUuid>>("default_assignee_ids"_L1, {}),
        .assignToLead = in.defaulted<bool>("assign_to_lead"_L1, false),
        .aiAutoApprove = in.defaulted<bool>("ai_auto_approve"_L1, false),
        .checklist = {},
        .blockedBy = {},
    };
}

void TemplateTask::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("template_id"_L1, templateId);
    out.write("title"_L1, title);
    out.writeIfPresent("description"_L1, description);
    out.write("priority"_L1, priority);
    out.writeIfPresent("estimated_minutes"_L1, estimatedMinutes);
    out.writeIfPresent("deadline_offset_days"_L1, deadlineOffsetDays);
    out.writeIfPresent("start_offset_days"_L1, startOffsetDays);
    out.writeIfPresent("duration_days"_L1, durationDays);
    out.writeIfPresent("position"_L1, position);
    out.write("default_assignee_ids"_L1, defaultAssigneeIds);
    out.write("assign_to_lead"_L1, assignToLead);
    out.write("ai_auto_approve"_L1, aiAutoApprove);
}

size_t qHash(const TemplateTask& t, size_t seed) {
    return Hasher(seed)
        .add(t.id)
        .add(t.templateId)
        .add(t.title)
        .add(t.description)
        .add(t.priority)
        .add(t.estimatedMinutes)
        .add(t.deadlineOffsetDays)
        .add(t.startOffsetDays)
        .add(t.durationDays)
        .add(t.position)
        .add(t.defaultAssigneeIds)
        .add(t.assignToLead)
        .add(t.aiAutoApprove)
        .add(t.checklist)
        .add(t.blockedBy)
        .result();
}

}  // namespace velmora
