#pragma once
// Reusable blueprints: a project or playbook template and its steps.
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/shared_enums.h"

namespace velmora {

enum class TemplateKind { project, playbook };
// How tasks made from a template get their dates.
enum class TemplateDeadlineMode { none, allByEnd, offsetFromStart, cascade };

template <>
struct EnumTable<TemplateKind> {
    static constexpr std::array values{EnumCase{TemplateKind::project, "project"}, EnumCase{TemplateKind::playbook, "playbook"}};
    static constexpr TemplateKind fallback = TemplateKind::project;
};
template <>
struct EnumTable<TemplateDeadlineMode> {
    static constexpr std::array values{EnumCase{TemplateDeadlineMode::none, "none"}, EnumCase{TemplateDeadlineMode::allByEnd, "all_by_end"},
                                       EnumCase{TemplateDeadlineMode::offsetFromStart, "offset_from_start"},
                                       EnumCase{TemplateDeadlineMode::cascade, "cascade"}};
    static constexpr TemplateDeadlineMode fallback = TemplateDeadlineMode::none;
};

struct ProjectTemplate {
    QUuid id;
    QUuid workspaceId;
    QString name;
    std::optional<QString> description;
    std::optional<QString> color;
    std::optional<QUuid> areaId;
    TemplateDeadlineMode deadlineMode = TemplateDeadlineMode::none;
    TemplateKind kind = TemplateKind::project;
    bool requiresBrief = false;
    std::optional<QUuid> createdBy;
    bool isSample = false;

    static ProjectTemplate fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const ProjectTemplate&, const ProjectTemplate&) = default;
};
size_t qHash(const ProjectTemplate& value, size_t seed = 0);

struct TemplateTask {
    QUuid id;
    QUuid templateId;
    QString title;
    std::optional<QString> description;
    TaskPriority priority = TaskPriority::medium;
    std::optional<qint64> estimatedMinutes;
    std::optional<qint64> deadlineOffsetDays;
    std::optional<qint64> startOffsetDays;
    std::optional<qint64> durationDays;
    std::optional<double> position;
    QList<QUuid> defaultAssigneeIds;
    bool assignToLead = false;
    bool aiAutoApprove = false;
    // Filled by the repository from the step's own tables; never part of the row's JSON.
    QList<QString> checklist;
    QList<QUuid> blockedBy;

    static TemplateTask fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const TemplateTask&, const TemplateTask&) = default;
};
size_t qHash(const TemplateTask& value, size_t seed = 0);

struct TemplateWithTasks {
    ProjectTemplate template_;
    QList<TemplateTask> tasks;  // ascending position
};

}  // namespace velmora
