#include "repositories/template_drafts.h"

#include "foundation/uuid_source.h"

using namespace Qt::StringLiterals;

namespace velmora {

TemplateTaskDraft TemplateTaskDraft::makeNew() { return {.id = UuidSource::system().next()}; }

void TemplateInsert::toJson(JsonOut& out) const {
    out.write("workspace_id"_L1, workspaceId);
    out.write("name"_L1, draft.name);
    out.writeIfPresent("description"_L1, draft.description);
    out.writeIfPresent("color"_L1, draft.color);
    out.writeIfPresent("area_id"_L1, draft.areaId);
    out.write("deadline_mode"_L1, draft.deadlineMode);
    out.write("kind"_L1, draft.kind);
    out.write("requires_brief"_L1, draft.requiresBrief);
    out.writeIfPresent("created_by"_L1, createdBy);
}

void TemplatePatch::toJson(JsonOut& out) const {
    out.write("name"_L1, draft.name);
    out.writeOrNull("description"_L1, draft.description);
    out.writeOrNull("color"_L1, draft.color);
    out.writeOrNull("area_id"_L1, draft.areaId);
    out.write("deadline_mode"_L1, draft.deadlineMode);
    out.write("requires_brief"_L1, draft.requiresBrief);
}

namespace {
std::optional<QUuid> firstAssignee(const TemplateTaskDraft& draft) {
    if (draft.defaultAssigneeIds.isEmpty()) return std::nullopt;
    return draft.defaultAssigneeIds.first();
}
}  // namespace

void TemplateTaskInsert::toJson(JsonOut& out) const {
    out.write("template_id"_L1, templateId);
    out.write("title"_L1, draft.title);
    out.writeIfPresent("description"_L1, draft.description);
    out.write("priority"_L1, draft.priority);
    out.writeIfPresent("estimated_minutes"_L1, draft.estimatedMinutes);
    out.writeIfPresent("deadline_offset_days"_L1, draft.deadlineOffsetDays);
    out.writeIfPresent("start_offset_days"_L1, draft.startOffsetDays);
    out.writeIfPresent("duration_days"_L1, draft.durationDays);
    out.write("default_assignee_ids"_L1, draft.defaultAssigneeIds);
    out.writeIfPresent("default_assignee_id"_L1, firstAssignee(draft));
    out.write("assign_to_lead"_L1, draft.assignToLead);
    out.write("ai_auto_approve"_L1, draft.aiAutoApprove);
    out.write("position"_L1, position);
    out.write("needs_review"_L1, false);
}

void TemplateTaskPatch::toJson(JsonOut& out) const {
    out.write("title"_L1, draft.title);
    out.writeOrNull("description"_L1, draft.description);
    out.write("priority"_L1, draft.priority);
    out.write("position"_L1, position);
    out.writeOrNull("estimated_minutes"_L1, draft.estimatedMinutes);
    out.writeOrNull("deadline_offset_days"_L1, draft.deadlineOffsetDays);
    out.writeOrNull("start_offset_days"_L1, draft.startOffsetDays);
    out.writeOrNull("duration_days"_L1, draft.durationDays);
    out.write("default_assignee_ids"_L1, draft.defaultAssigneeIds);
    out.writeOrNull("default_assignee_id"_L1, firstAssignee(draft));
    out.write("assign_to_lead"_L1, draft.assignToLead);
    out.write("ai_auto_approve"_L1, draft.aiAutoApprove);
    out.write("needs_review"_L1, false);
}

void TemplateChecklistInsert::toJson(JsonOut& out) const {
    out.write("template_task_id"_L1, templateTaskId);
    out.write("title"_L1, title);
    out.write("sort_order"_L1, sortOrder);
}

void TemplateDependencyInsert::toJson(JsonOut& out) const {
    out.write("template_task_id"_L1, templateTaskId);
    out.write("blocked_by_template_task_id"_L1, blockedByTemplateTaskId);
}

}  // namespace velmora
