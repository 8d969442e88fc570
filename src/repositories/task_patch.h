#pragma once
// The one partial update of a task row: per column, left alone, cleared to null, or set. It
// encodes to exactly the body of the task update; an empty patch is {}.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "foundation/json_value.h"
#include "foundation/shared_enums.h"
#include "models/task_template_baseline.h"

namespace velmora {

struct TaskPatch {
    std::optional<QString> title;
    PatchField<QString> description;
    PatchField<JSONValue> descriptionRich;
    std::optional<TaskStatus> status;
    std::optional<TaskPriority> priority;
    PatchField<QDateTime> deadline;
    PatchField<QDateTime> startDate;  // written as the UTC day that holds the instant
    PatchField<qint64> estimatedMinutes;
    std::optional<QUuid> projectId;
    PatchField<QDateTime> parkedAt;
    std::optional<TaskTemplateBaseline> templateBaseline;

    void toJson(JsonOut& out) const;
    friend bool operator==(const TaskPatch&, const TaskPatch&) = default;
};

// A date field of a patch: set to the date, or cleared when there is none.
inline PatchField<QDateTime> patchFieldDate(std::optional<QDateTime> date) {
    return PatchField<QDateTime>::fromOptional(std::move(date));
}

}  // namespace velmora
