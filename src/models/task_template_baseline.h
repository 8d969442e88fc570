#pragma once
// What a template step said when a task was made from it (or last brought in line with it);
// the template engine compares it with the template and the task to carry later edits over.
#include <QList>
#include <QString>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/shared_enums.h"

namespace velmora {

struct TaskTemplateBaseline {
    QString title;
    std::optional<QString> description;
    TaskPriority priority = TaskPriority::medium;
    QList<QString> assigneeIds;  // lower-case UUID texts
    std::optional<QString> deadline;  // "yyyy-MM-dd", a UTC day
    QList<QString> checklist;

    static TaskTemplateBaseline fromJson(const JsonIn& in);
    // A stored baseline always holds all six keys: absent values are written as null.
    void toJson(JsonOut& out) const;
    friend bool operator==(const TaskTemplateBaseline&, const TaskTemplateBaseline&) = default;
};
size_t qHash(const TaskTemplateBaseline& value, size_t seed = 0);

}  // namespace velmora
