#include "bridge/widget_snapshot_builder.h"

#include <algorithm>

#include "foundation/calendar.h"
#include "foundation/day_conversions.h"
#include "foundation/enum_table.h"

namespace velmora::WidgetSnapshotBuilder {
using namespace Qt::StringLiterals;

namespace {

QString priorityText(TaskPriority priority) { return QString(rawValue(priority)); }

int priorityRank(TaskPriority priority) {
    switch (priority) {
    case TaskPriority::high: return 0;
    case TaskPriority::medium: return 1;
    case TaskPriority::low: return 2;
    }
    return 1;
}

bool isDone(const TaskItem& task) { return task.status == TaskStatus::done; }

// -1, 0 or 1: present before absent, then the earlier first.
int compareOptionalDates(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    if (a && !b) return -1;
    if (!a && b) return 1;
    if (!a || *a == *b) return 0;
    return *a < *b ? -1 : 1;
}

}  // namespace

WidgetSnapshot build(const Input& input) {
    const Calendar calendar = Calendar::current();
    QList<TaskItem> tasks = input.tasks;
    if (input.userId) {
        QSet<QUuid> booked;
        for (const CalendarBlock& block : input.blocks) booked.insert(block.taskId);
        tasks = filterTasksByAssignees(tasks, *input.userId, booked);
    }
    const QDateTime startOfToday = calendar.startOfDay(input.now);
    const QDateTime today = localDayToUtcMidnight(input.now, calendar.timeZone());
    const QDate todayLocal = calendar.dayOf(input.now);

    QList<CalendarBlock> blocks = input.blocks;
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const CalendarBlock& a, const CalendarBlock& b) { return a.startTime < b.startTime; });
    WidgetSnapshot snapshot;
    QHash<QUuid, QDateTime> bookedStart;
    for (const CalendarBlock& block : blocks) {
        WidgetSnapshot::Block out{.id = block.id,
                                  .taskId = block.taskId,
                                  .title = block.task ? block.task->title : u"Untitled"_s,
                                  .start = block.startTime,
                                  .end = block.endTime,
                                  .isDone = block.task && block.task->status == TaskStatus::done,
                                  .priority = block.task ? priorityText(block.task->priority) : u"medium"_s};
        const auto it = bookedStart.constFind(out.taskId);
        if (it == bookedStart.constEnd() || out.start < *it) bookedStart.insert(out.taskId, out.start);
        snapshot.blocks.append(out);
    }

    QList<TaskItem> todayList;
    for (const TaskItem& task : tasks) {
        const bool open = !isDone(task);
        // Start days are stored as UTC midnights: compare them in the UTC calendar.
        const bool keep = bookedStart.contains(task.id) ||
                          (task.startDate && open && utcDayToLocalMidnight(*task.startDate, QTimeZone::utc()) <= today) ||
                          (task.deadline && calendar.dayOf(*task.deadline) == todayLocal) ||
                          (task.deadline && *task.deadline < input.now && open) ||
                          (task.completedAt && *task.completedAt >= startOfToday);
        if (keep) todayList.append(task);
    }
    auto booked = [&bookedStart](const TaskItem& task) -> std::optional<QDateTime> {
        const auto it = bookedStart.constFind(task.id);
        return it == bookedStart.constEnd() ? std::nullopt : std::optional<QDateTime>(*it);
    };
    std::stable_sort(todayList.begin(), todayList.end(), [&booked](const TaskItem& a, const TaskItem& b) {
        if (isDone(a) != isDone(b)) return !isDone(a);
        if (const int c = compareOptionalDates(booked(a), booked(b)); c != 0) return c < 0;
        if (const int c = compareOptionalDates(a.deadline, b.deadline); c != 0) return c < 0;
        return priorityRank(a.priority) < priorityRank(b.priority);
    });
    for (const TaskItem& task : todayList.first(std::min<qsizetype>(12, todayList.size()))) {
        snapshot.items.append({.id = task.id,
                               .title = task.title,
                               .priority = priorityText(task.priority),
                               .isDone = isDone(task),
                               .deadline = task.deadline,
                               .projectName = input.projectNames.contains(task.projectId)
                                                  ? std::optional<QString>(input.projectNames.value(task.projectId))
                                                  : std::nullopt});
    }

    for (const TaskItem& task : tasks) {
        const bool open = !isDone(task);
        if (open && !input.scheduledTaskIds.contains(task.id)) ++snapshot.unscheduledCount;
        if (open && !task.startDate) ++snapshot.inboxCount;
        if (task.completedAt && *task.completedAt >= startOfToday) ++snapshot.doneToday;
    }
    snapshot.plannedToday = snapshot.items.size();
    snapshot.generatedAt = input.now;
    snapshot.isSignedIn = true;
    snapshot.workspaceName = input.workspaceName;
    snapshot.nextCall = input.nextCall;
    snapshot.focus = input.focus;
    return snapshot;
}

}  // namespace velmora::WidgetSnapshotBuilder
