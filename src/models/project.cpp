#include "models/project.h"

#include "foundation/day_conversions.h"
#include "foundation/hashing.h"

namespace velmora {

using namespace Qt::StringLiterals;

Project Project::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .name = in.required<QString>("name"_L1),
        .description = in.optional<QString>("description"_L1),
        .descriptionRich = in.optional<JSONValue>("description_rich"_L1),
        .color = in.defaulted<QString>("color"_L1, u"#6366f1"_s),
        .archived = in.defaulted<bool>("archived"_L1, false),
        .isInbox = in.defaulted<bool>("is_inbox"_L1, false),
        .status = in.defaulted<ProjectStatus>("status"_L1, ProjectStatus::active),
        .completedAt = in.optional<QDateTime>("completed_at"_L1),
        .areaId = in.optional<QUuid>("area_id"_L1),
        .categoryId = in.optional<QUuid>("category_id"_L1),
        .templateId = in.optional<QUuid>("template_id"_L1),
        .leadId = in.optional<QUuid>("lead_id"_L1),
        .startDate = in.optional<QDateTime>("start_date"_L1),
        .endDate = in.optional<QDateTime>("end_date"_L1),
        .createdBy = in.optional<QUuid>("created_by"_L1),
        .position = in.optional<qint64>("position"_L1),
        .graphY = in.optional<double>("graph_y"_L1),
        .aiAutorun = in.defaulted<bool>("ai_autorun"_L1, true),
        .githubIssueRepo = in.optional<QString>("github_issue_repo"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
        .updatedAt = in.optional<QDateTime>("updated_at"_L1),
    };
}

void Project::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("name"_L1, name);
    out.write("color"_L1, color);
    out.write("archived"_L1, archived);
    out.write("status"_L1, status);
    out.write("workspace_id"_L1, workspaceId);
    out.write("is_inbox"_L1, isInbox);
    out.write("ai_autorun"_L1, aiAutorun);
    out.writeIfPresent("description"_L1, description);
    out.writeIfPresent("description_rich"_L1, descriptionRich);
    out.writeIfPresent("completed_at"_L1, completedAt);
    out.writeIfPresent("area_id"_L1, areaId);
    out.writeIfPresent("category_id"_L1, categoryId);
    out.writeIfPresent("template_id"_L1, templateId);
    out.writeIfPresent("lead_id"_L1, leadId);
    out.writeIfPresent("start_date"_L1, startDate);
    out.writeIfPresent("end_date"_L1, endDate);
    out.writeIfPresent("created_by"_L1, createdBy);
    out.writeIfPresent("position"_L1, position);
    out.writeIfPresent("graph_y"_L1, graphY);
    out.writeIfPresent("github_issue_repo"_L1, githubIssueRepo);
    out.writeIfPresent("created_at"_L1, createdAt);
    out.writeIfPresent("updated_at"_L1, updatedAt);
}

ProjectLifecycle Project::lifecycle() const {
    if (archived) return ProjectLifecycle::archived;
    if (completedAt) return ProjectLifecycle::completed;
    if (status == ProjectStatus::onHold) return ProjectLifecycle::onHold;
    return ProjectLifecycle::active;
}

size_t qHash(const Project& p, size_t seed) {
    return Hasher(seed)
        .add(p.id)
        .add(p.workspaceId)
        .add(p.name)
        .add(p.description)
        .add(p.descriptionRich)
        .add(p.color)
        .add(p.archived)
        .add(p.isInbox)
        .add(p.status)
        .add(p.completedAt)
        .add(p.areaId)
        .add(p.categoryId)
        .add(p.templateId)
        .add(p.leadId)
        .add(p.startDate)
        .add(p.endDate)
        .add(p.createdBy)
        .add(p.position)
        .add(p.graphY)
        .add(p.aiAutorun)
        .add(p.githubIssueRepo)
        .add(p.createdAt)
        .add(p.updatedAt)
        .result();
}

namespace {
std::optional<QString> dayText(const std::optional<QDateTime>& day) {
    if (!day) return std::nullopt;
    return utcDayFormatter().format(*day);
}
}  // namespace

void ProjectUpdate::toJson(JsonOut& out) const {
    out.write("name"_L1, name);
    out.writeOrNull("description"_L1, description);
    out.write("color"_L1, color);
    out.write("status"_L1, status);
    out.writeOrNull("area_id"_L1, areaId);
    out.writeOrNull("lead_id"_L1, leadId);
    out.writeOrNull("start_date"_L1, dayText(startDate));
    out.writeOrNull("end_date"_L1, dayText(endDate));
    out.write("ai_autorun"_L1, aiAutorun);
}

void ProjectInsert::toJson(JsonOut& out) const {
    out.write("name"_L1, name);
    out.write("color"_L1, color);
    out.write("status"_L1, status);
    out.write("workspace_id"_L1, workspaceId);
    out.writeIfPresent("description"_L1, description);
    out.writeIfPresent("position"_L1, position);
    out.writeIfPresent("area_id"_L1, areaId);
    out.writeIfPresent("lead_id"_L1, leadId);
    out.writeIfPresent("created_by"_L1, createdBy);
    out.writeIfPresent("ai_autorun"_L1, aiAutorun);
    out.writeIfPresent("template_id"_L1, templateId);
}

}  // namespace velmora
