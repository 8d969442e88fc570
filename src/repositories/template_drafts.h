#pragma once
// A project template (or playbook) as its editor holds it: the template's settings and its
// steps, never read from the backend, and the request bodies the template repository makes of
// them.
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/shared_enums.h"
#include "models/project_template.h"

namespace velmora {

// One step. `blockedBy` names other steps of the same template by their draft ids.
struct TemplateTaskDraft {
    QUuid id;  // a loaded step's row id, or made on the client for a new one
    QString title;
    std::optional<QString> description;
    TaskPriority priority = TaskPriority::medium;
    std::optional<qint64> estimatedMinutes;
    std::optional<qint64> deadlineOffsetDays;
    std::optional<qint64> startOffsetDays;
    std::optional<qint64> durationDays;
    QList<QUuid> defaultAssigneeIds;
    bool assignToLead = false;
    bool aiAutoApprove = false;
    QList<QString> checklist;
    QList<QUuid> blockedBy;

    // An empty step with a fresh id.
    static TemplateTaskDraft makeNew();
};

struct TemplateDraft {
    QString name;
    std::optional<QString> description;
    std::optional<QString> color;
    std::optional<QUuid> areaId;
    TemplateDeadlineMode deadlineMode = TemplateDeadlineMode::none;
    bool requiresBrief = false;
    TemplateKind kind = TemplateKind::project;
};

// A new "project_templates" row; absent optionals are left out.
struct TemplateInsert {
    QUuid workspaceId;
    TemplateDraft draft;
    std::optional<QUuid> createdBy;

    void toJson(JsonOut& out) const;
};

// An update of a template's settings: six keys, absent optionals as null; never its kind.
struct TemplatePatch {
    TemplateDraft draft;

    void toJson(JsonOut& out) const;
};

// A new step row; absent optionals are left out, and the review mark is cleared.
struct TemplateTaskInsert {
    QUuid templateId;
    TemplateTaskDraft draft;
    qint64 position = 0;

    void toJson(JsonOut& out) const;
};

// An update of a step row: thirteen keys, absent optionals as null, review mark cleared.
struct TemplateTaskPatch {
    TemplateTaskDraft draft;
    qint64 position = 0;

    void toJson(JsonOut& out) const;
};

struct TemplateChecklistInsert {
    QUuid templateTaskId;
    QString title;
    qint64 sortOrder = 0;

    void toJson(JsonOut& out) const;
};

struct TemplateDependencyInsert {
    QUuid templateTaskId;           // the step that waits
    QUuid blockedByTemplateTaskId;  // the step it waits for

    void toJson(JsonOut& out) const;
};

}  // namespace velmora
