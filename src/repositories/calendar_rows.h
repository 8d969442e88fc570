#pragma once
// Rows the calendar repository's source files read but nobody else does.
#include <QDateTime>
#include <QUuid>

#include <optional>

#include "models/coding_extras.h"

namespace velmora::calendar_rows {

// A block (or a procedure's row) read for its task and, where asked, its end.
struct ScheduledTaskRow {
    QUuid taskId;
    std::optional<QDateTime> endTime;

    static ScheduledTaskRow fromJson(const JsonIn& in) {
        // A block booked for no task (a focus block) reads as the null id; callers skip it.
        return {.taskId = in.defaulted<QUuid>(QLatin1StringView("task_id"), QUuid()),
                .endTime = in.optional<QDateTime>(QLatin1StringView("end_time"))};
    }
};

}  // namespace velmora::calendar_rows
