#include "models/task_template_baseline.h"

#include "foundation/hashing.h"

namespace velmora {

using namespace Qt::StringLiterals;

TaskTemplateBaseline TaskTemplateBaseline::fromJson(const JsonIn& in) {
    return {
        .title = in.required<QString>("title"_L1),
        .description = in.optional<QString>("description"_L1),
        .priority = in.required<TaskPriority>("priority"_L1),
        .assigneeIds = in.required<QList<QString>>("assignee_ids"_L1),
        .deadline = in.optional<QString>("deadline"_L1),
        .checklist = in.required<QList<QString>>("checklist"_L1),
    };
}

void TaskTemplateBaseline::toJson(JsonOut& out) const {
    out.write("title"_L1, title);
    out.writeOrNull("description"_L1, description);
    out.write("priority"_L1, priority);
    out.write("assignee_ids"_L1, assigneeIds);
    out.writeOrNull("deadline"_L1, deadline);
    out.write("checklist"_L1, checklist);
}

size_t qHash(const TaskTemplateBaseline& b, size_t seed) {
    return Hasher(seed).add(b.title).add(b.description).add(b.priority).add(b.assigneeIds).add(b.deadline).add(b.checklist).result();
}

}  // namespace velmora
