#include "models/now_agenda.h"

#include <QSet>

#include <algorithm>
#include <cmath>

#include "foundation/hashing.h"

namespace velmora {

QList<LateTask> LateTask::select(const QList<TaskItem>& tasks, const QList<CalendarBlock>& blocks, const QDateTime& now,
                                 const QTimeZone& zone) {
    QSet<QUuid> booked;
    for (const CalendarBlock& block : blocks) booked.insert(block.taskId);
    const QDate today = now.toTimeZone(zone).date();
    QList<LateTask> late;
    for (const TaskItem& task : tasks) {
        if (booked.contains(task.id) || task.status == TaskStatus::done) continue;
        if (!task.deadline || !(*task.deadline < now)) continue;
        // Calendar days in the zone, so a deadline late last night is one day over at 00:30.
        const qint64 days = task.deadline->toTimeZone(zone).date().daysTo(today);
        late.append({task.id, task.title, std::max<qint64>(days, 0), task.rescheduleCount});
    }
    std::stable_sort(late.begin(), late.end(), [](const LateTask& a, const LateTask& b) {
        if (a.daysOver != b.daysOver) return a.daysOver < b.daysOver;
        return a.rescheduleCount > b.rescheduleCount;
    });
    return late;
}

NowAgenda NowAgenda::build(const QList<CalendarBlock>& blocks, const QList<CalendarEvent>& events, const QList<TaskItem>& tasks,
                           const QList<ConnectedCalendarEvent>& connected, const QDateTime& now, const QTimeZone& zone) {
    const QList<AgendaItem> agenda = AgendaItem::build(blocks, events, connected);
    NowAgenda made;
    made.planned = blocks.size();
    made.done = std::count_if(blocks.begin(), blocks.end(),
                              [](const CalendarBlock& b) { return b.task && b.task->status == TaskStatus::done; });

    const auto isNow = [&now](const AgendaItem& row) { return row.start <= now && row.end > now; };
    const AgendaItem* running = nullptr;
    for (const AgendaItem& row : agenda)
        if (isNow(row) && !row.isDone && (!running || row.end < running->end)) running = &row;
    QList<AgendaItem> upcoming;
    QList<AgendaItem> overlapping;
    for (const AgendaItem& row : agenda) {
        if (row.start > now) upcoming.append(row);
        else if (isNow(row) && (!running || row.id != running->id)) overlapping.append(row);
    }

    if (running) {
        const qint64 secondsLeft = now.secsTo(running->end);
        const qint64 left = secondsLeft <= 0 ? 0 : (secondsLeft + 59) / 60;
        const qint64 length = running->start.msecsTo(running->end);
        const double elapsed = length <= 0 ? 1.0 : std::clamp(double(running->start.msecsTo(now)) / double(length), 0.0, 1.0);
        made.headline = Headline::running(*running, left, elapsed);
        made.later = overlapping + upcoming;
    } else if (!upcoming.isEmpty()) {
        const qint64 seconds = now.secsTo(upcoming.first().start);
        made.headline = Headline::gap(upcoming.first(), seconds <= 0 ? 0 : seconds / 60);
        made.later = overlapping + upcoming.mid(1);
    } else {
        made.headline = Headline::clear(!agenda.isEmpty());
        made.later = overlapping;
    }
    AgendaItem::sortByStart(made.later);
    made.late = LateTask::select(tasks, blocks, now, zone);
    return made;
}

size_t qHash(const LateTask& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.title).add(v.daysOver).add(v.rescheduleCount).result();
}

size_t qHash(const NowAgenda::Headline& v, size_t seed) {
    return Hasher(seed).add(int(v.kind)).add(v.item).add(v.minutesLeft).add(v.elapsed).add(v.minutes).add(v.hadPlan).result();
}

size_t qHash(const NowAgenda& v, size_t seed) {
    return Hasher(seed).add(v.headline).add(v.later).add(v.late).add(v.done).add(v.planned).result();
}

}  // namespace velmora
