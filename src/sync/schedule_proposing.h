#pragma once
// What callers hold of a scheduling engine that proposes times for open tasks: the intent they
// pass and the proposals they get back. The engine itself (the local schedule proposer) comes
// with the calendar commands; until then only this interface exists.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "models/task_item.h"

namespace velmora {

// A wall-clock window, "HH:mm" to "HH:mm" on a 24-hour clock.
struct TimeWindow {
    QString start;
    QString end;
    friend bool operator==(const TimeWindow&, const TimeWindow&) = default;
};

// Every field absent sets no constraint of its kind.
struct ScheduleConstraints {
    std::optional<QList<int>> excludeWeekdays;  // 0 = Sunday … 6 = Saturday
    std::optional<QList<QString>> excludeDates;  // "yyyy-MM-dd" in the calendar's zone
    std::optional<QList<TimeWindow>> excludeTimeRanges;
    std::optional<QList<TimeWindow>> onlyTimeRanges;
    std::optional<qint64> horizonDays;  // today counts as the first
    friend bool operator==(const ScheduleConstraints&, const ScheduleConstraints&) = default;
};

struct ScheduleIntent {
    ScheduleConstraints constraints;
    std::optional<TaskPriority> includePriority;
    std::optional<TaskPriority> excludePriority;
    QString label;
    friend bool operator==(const ScheduleIntent&, const ScheduleIntent&) = default;
};

struct ScheduleProposal {
    QUuid taskId;
    QString title;
    QDateTime start;
    QDateTime end;
    qint64 minutes = 0;
    TaskPriority priority = TaskPriority::medium;
    std::optional<QDateTime> deadline;
    bool afterDeadline = false;
    QString reason;
    friend bool operator==(const ScheduleProposal&, const ScheduleProposal&) = default;
};

class ScheduleProposing {
public:
    virtual ~ScheduleProposing() = default;
    // Proposed placements, by start, for the user's open tasks of the workspace from the start of
    // today over the intent's horizon. Throws AppError when a read fails; writes nothing.
    virtual QCoro::Task<QList<ScheduleProposal>> propose(ScheduleIntent intent, QUuid userId, QUuid workspaceId, QDateTime now) = 0;
};

}  // namespace velmora
