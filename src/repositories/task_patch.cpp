#include "repositories/task_patch.h"

#include "foundation/day_conversions.h"

using namespace Qt::StringLiterals;

namespace velmora {

void TaskPatch::toJson(JsonOut& out) const {
    out.writeIfPresent("title"_L1, title);
    out.writePatch("description"_L1, description);
    out.writePatch("description_rich"_L1, descriptionRich);
    out.writeIfPresent("status"_L1, status);
    out.writeIfPresent("priority"_L1, priority);
    out.writePatch("deadline"_L1, deadline);
    out.writePatch("estimated_minutes"_L1, estimatedMinutes);
    out.writeIfPresent("project_id"_L1, projectId);
    out.writePatch("parked_at"_L1, parkedAt);
    out.writeIfPresent("template_baseline"_L1, templateBaseline);
    // A day column: the calendar day in UTC, not the instant.
    if (startDate.isSet()) out.write("start_date"_L1, utcDayFormatter().format(startDate.value()));
    else if (startDate.isClear()) out.writeNull("start_date"_L1);
}

}  // namespace velmora
