// Which tasks a bulk selector applies to at a moment, and the short texts of a bulk command.
#include "capture/bulk_command.h"

#include <QStringList>

#include "foundation/calendar.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
QString levelWord(TaskPriority priority) { return QString(rawValue(priority)); }

bool dueToday(const TaskItem& task, const QDateTime& now) {
    if (!task.deadline) return false;
    const Calendar calendar = Calendar::current();
    return calendar.dayOf(*task.deadline) == calendar.dayOf(now);
}
}  // namespace

bool BulkSelector::isOverdue(const TaskItem& task, const QDateTime& now) {
    return task.deadline && *task.deadline < now && task.status != TaskStatus::done;
}

bool BulkSelector::isDueTomorrow(const TaskItem& task, const QDateTime& now) {
    if (!task.deadline) return false;
    const Calendar calendar = Calendar::current();
    const auto tomorrow = calendar.adding(1, CalendarUnit::day, now);
    return tomorrow && calendar.dayOf(*task.deadline) == calendar.dayOf(*tomorrow);
}

bool BulkSelector::isDueThisWeek(const TaskItem& task, const QDateTime& now) {
    if (!task.deadline) return false;
    const Calendar calendar = Calendar::current();
    const QDateTime start = calendar.startOfDay(now);
    const auto end = calendar.adding(8, CalendarUnit::day, start);
    return end && *task.deadline >= start && *task.deadline < *end;
}

bool BulkSelector::matches(const TaskItem& task, const BulkSelector& selector, const QDateTime& now) {
    if (selector.projectId && task.projectId != *selector.projectId) return false;
    const QList<QUuid> assignees = task.assigneeIds();
    if (selector.assigneeId && !assignees.contains(*selector.assigneeId)) return false;
    if (selector.unassigned && !assignees.isEmpty()) return false;
    if (selector.hasDeadline && !task.deadline) return false;
    if (selector.priority && task.priority != *selector.priority) return false;
    if (selector.excludePriority && task.priority == *selector.excludePriority) return false;
    if (selector.status) {
        const bool done = task.status == TaskStatus::done;
        if (done != (*selector.status == BulkStatusFilter::done)) return false;
    }
    if (!selector.timing) return true;
    switch (*selector.timing) {
    case BulkTiming::overdue: return isOverdue(task, now);
    case BulkTiming::noDeadline: return !task.deadline;
    case BulkTiming::dueToday: return dueToday(task, now);
    case BulkTiming::dueTomorrow: return isDueTomorrow(task, now);
    case BulkTiming::dueThisWeek: return isDueThisWeek(task, now);
    }
    return false;
}

QList<TaskItem> BulkSelector::matching(const QList<TaskItem>& tasks, const BulkSelector& selector, const QDateTime& now) {
    QList<TaskItem> matched;
    for (const TaskItem& task : tasks) {
        if (matches(task, selector, now)) matched.append(task);
    }
    return matched;
}

QString BulkAction::shortDescription(const BulkAction& action) {
    switch (action.verb) {
    case BulkVerb::assign: return action.assignee ? u"assign to "_s + action.assignee->name : u"assign…"_s;
    case BulkVerb::move: return action.project ? u"move to "_s + action.project->name : u"move…"_s;
    case BulkVerb::priority:
        return action.priority ? u"set "_s + levelWord(*action.priority) + u" priority"_s : u"set priority…"_s;
    case BulkVerb::deadline:
        if (action.clearsDeadline) return u"clear deadline"_s;
        if (action.deadlineShift) return u"move deadline "_s + action.deadlineShift->label;
        if (action.deadlineLabel) return u"set deadline "_s + *action.deadlineLabel;
        return u"set deadline…"_s;
    case BulkVerb::complete: return u"mark complete"_s;
    case BulkVerb::reopen: return u"reopen"_s;
    case BulkVerb::delete_: return u"delete"_s;
    }
    return {};
}

QString BulkSelector::shortDescription(const BulkSelector& selector) {
    QStringList phrases;
    if (selector.priority) phrases.append(levelWord(*selector.priority) + u"-priority"_s);
    phrases.append(u"tasks"_s);
    if (selector.excludePriority) phrases.append(u"that aren’t "_s + levelWord(*selector.excludePriority) + u"-priority"_s);
    if (selector.projectName) phrases.append(u"in "_s + *selector.projectName);
    if (selector.assigneeName) phrases.append(u"assigned to "_s + *selector.assigneeName);
    if (selector.unassigned) phrases.append(u"with no assignee"_s);
    if (selector.timing) {
        switch (*selector.timing) {
        case BulkTiming::overdue: phrases.append(u"that are overdue"_s); break;
        case BulkTiming::noDeadline: phrases.append(u"without a deadline"_s); break;
        case BulkTiming::dueToday: phrases.append(u"due today"_s); break;
        case BulkTiming::dueTomorrow: phrases.append(u"due tomorrow"_s); break;
        case BulkTiming::dueThisWeek: phrases.append(u"due this week"_s); break;
        }
    } else {
        if (selector.hasDeadline) phrases.append(u"with a deadline"_s);
        if (selector.status == BulkStatusFilter::done) phrases.append(u"already done"_s);
    }
    return phrases.join(u' ');
}

}  // namespace velmora
