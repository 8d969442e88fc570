#include "bridge/widget_snapshot_builder.h"

#include <algorithm>
#include <limits>
#include <vector>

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

    // Every test and sort key as plain numbers: this runs on the GUI thread after each refresh,
    // over thousands of tasks, and zone conversions per task cost more than the rest together.
    constexpr qint64 none = std::numeric_limits<qint64>::max();
    constexpr qint64 msPerDay = 86'400'000;
    const qint64 nowMs = input.now.toMSecsSinceEpoch();
    const qint64 todayStartMs = startOfToday.toMSecsSinceEpoch();
    // Days last 23 to 25 hours: 26 hours on is always within tomorrow.
    const qint64 tomorrowStartMs = calendar.startOfDay(startOfToday.addSecs(26 * 3600)).toMSecsSinceEpoch();
    const qint64 todayUtcDay = today.toMSecsSinceEpoch() / msPerDay;
    const auto utcDay = [](qint64 ms) { return ms >= 0 ? ms / msPerDay : (ms - msPerDay + 1) / msPerDay; };

    struct Ranked {
        const TaskItem* task;
        bool done;
        qint64 booked;
        qint64 deadline;
        int priority;
    };
    std::vector<Ranked> todayList;
    todayList.reserve(tasks.size());
    for (const TaskItem& task : tasks) {
        const bool open = !isDone(task);
        const auto bookedAt = bookedStart.constFind(task.id);
        const qint64 booked = bookedAt == bookedStart.constEnd() ? none : bookedAt->toMSecsSinceEpoch();
        const qint64 deadline = task.deadline ? task.deadline->toMSecsSinceEpoch() : none;
        // Start days are stored as UTC midnights: compare them in the UTC calendar.
        const bool keep = booked != none ||
                          (task.startDate && open && utcDay(task.startDate->toMSecsSinceEpoch()) <= todayUtcDay) ||
                          (task.deadline && deadline >= todayStartMs && deadline < tomorrowStartMs) ||
                          (task.deadline && deadline < nowMs && open) ||
                          (task.completedAt && task.completedAt->toMSecsSinceEpoch() >= todayStartMs);
        if (keep) todayList.push_back({&task, !open, booked, deadline, priorityRank(task.priority)});
    }
    std::stable_sort(todayList.begin(), todayList.end(), [](const Ranked& a, const Ranked& b) {
        if (a.done != b.done) return !a.done;
        if (a.booked != b.booked) return a.booked < b.booked;
        if (a.deadline != b.deadline) return a.deadline < b.deadline;
        return a.priority < b.priority;
    });
    for (qsizetype i = 0; i < std::min<qsizetype>(12, qsizetype(todayList.size())); ++i) {
        const TaskItem& task = *todayList[size_t(i)].task;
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
