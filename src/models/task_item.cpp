#include "models/task_item.h"

#include <QStringList>

#include "foundation/clock.h"
#include "foundation/day_conversions.h"
#include "foundation/hashing.h"

namespace velmora {

using namespace Qt::StringLiterals;

void TaskInsert::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("project_id"_L1, projectId);
    out.write("title"_L1, title);
    out.write("status"_L1, status);
    out.write("priority"_L1, priority);
    out.writeIfPresent("description"_L1, description);
    out.writeIfPresent("deadline"_L1, deadline);
    if (startDate) out.write("start_date"_L1, utcDayFormatter().format(*startDate));
    out.writeIfPresent("estimated_minutes"_L1, estimatedMinutes);
    out.writeIfPresent("created_by"_L1, createdBy);
    out.writeIfPresent("position"_L1, position);
    out.writeIfPresent("parent_task_id"_L1, parentTaskId);
    out.writeIfPresent("source"_L1, source);
    out.writeIfPresent("external_ref"_L1, externalRef);
    out.writeIfPresent("playbook_run_id"_L1, playbookRunId);
    out.writeIfPresent("template_task_id"_L1, templateTaskId);
    out.writeIfPresent("template_baseline"_L1, templateBaseline);
}

TaskItem TaskItem::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .projectId = in.required<QUuid>("project_id"_L1),
        .title = in.required<QString>("title"_L1),
        .description = in.optional<QString>("description"_L1),
        .descriptionRich = in.optional<JSONValue>("description_rich"_L1),
        .status = in.defaulted<TaskStatus>("status"_L1, TaskStatus::todo),
        .priority = in.defaulted<TaskPriority>("priority"_L1, TaskPriority::medium),
        .startDate = in.optional<QDateTime>("start_date"_L1),
        .deadline = in.optional<QDateTime>("deadline"_L1),
        .estimatedMinutes = in.optional<qint64>("estimated_minutes"_L1),
        .createdBy = in.optional<QUuid>("created_by"_L1),
        .completedAt = in.optional<QDateTime>("completed_at"_L1),
        .rescheduleCount = in.defaulted<qint64>("reschedule_count"_L1, 0),
        .nudgeCount = in.defaulted<qint64>("nudge_count"_L1, 0),
        .parentTaskId = in.optional<QUuid>("parent_task_id"_L1),
        .seriesId = in.optional<QUuid>("series_id"_L1),
        .occurrenceDate = in.optional<QDateTime>("occurrence_date"_L1),
        .position = in.optional<qint64>("position"_L1),
        .source = in.optional<TaskSource>("source"_L1),
        .externalRef = in.optional<QString>("external_ref"_L1),
        .templateTaskId = in.optional<QUuid>("template_task_id"_L1),
        // A baseline the template engine cannot read only loses the baseline, never the task.
        .templateBaseline = in.tolerant<TaskTemplateBaseline>("template_baseline"_L1),
        .graphX = in.optional<double>("graph_x"_L1),
        .graphY = in.optional<double>("graph_y"_L1),
        .createdAt = in.defaulted<QDateTime>("created_at"_L1, distantPast()),
        .updatedAt = in.defaulted<QDateTime>("updated_at"_L1, distantPast()),
        .actualMinutes = in.optional<qint64>("actual_minutes"_L1),
        .leftOff = in.optional<QString>("left_off"_L1),
        .leftOffAt = in.optional<QDateTime>("left_off_at"_L1),
        .leftOffBy = in.optional<QUuid>("left_off_by"_L1),
        .parkedAt = in.optional<QDateTime>("parked_at"_L1),
        .assignees = in.optional<QList<TaskAssignee>>("assignees"_L1),
        .richNoteLoaded = in.contains("description_rich"_L1),
    };
}

void TaskItem::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("project_id"_L1, projectId);
    out.write("title"_L1, title);
    out.writeIfPresent("description"_L1, description);
    // A note read as empty is written as null, so it reads back as read, not as never selected.
    if (richNoteLoaded) out.writeOrNull("description_rich"_L1, descriptionRich);
    else out.writeIfPresent("description_rich"_L1, descriptionRich);
    out.write("status"_L1, status);
    out.write("priority"_L1, priority);
    out.writeIfPresent("start_date"_L1, startDate);
    out.writeIfPresent("deadline"_L1, deadline);
    out.writeIfPresent("estimated_minutes"_L1, estimatedMinutes);
    out.writeIfPresent("created_by"_L1, createdBy);
    out.writeIfPresent("completed_at"_L1, completedAt);
    out.write("reschedule_count"_L1, rescheduleCount);
    out.write("nudge_count"_L1, nudgeCount);
    out.writeIfPresent("parent_task_id"_L1, parentTaskId);
    out.writeIfPresent("series_id"_L1, seriesId);
    out.writeIfPresent("occurrence_date"_L1, occurrenceDate);
    out.writeIfPresent("position"_L1, position);
    out.writeIfPresent("source"_L1, source);
    out.writeIfPresent("external_ref"_L1, externalRef);
    out.writeIfPresent("template_task_id"_L1, templateTaskId);
    out.writeIfPresent("template_baseline"_L1, templateBaseline);
    out.writeIfPresent("graph_x"_L1, graphX);
    out.writeIfPresent("graph_y"_L1, graphY);
    out.write("created_at"_L1, createdAt);
    out.write("updated_at"_L1, updatedAt);
    out.writeIfPresent("actual_minutes"_L1, actualMinutes);
    out.writeIfPresent("left_off"_L1, leftOff);
    out.writeIfPresent("left_off_at"_L1, leftOffAt);
    out.writeIfPresent("left_off_by"_L1, leftOffBy);
    out.writeIfPresent("parked_at"_L1, parkedAt);
    out.writeIfPresent("assignees"_L1, assignees);
}

TaskItem TaskItem::fromInsert(const TaskInsert& insert, const Clock& clock) {
    const QDateTime now = clock.now();
    TaskItem task;
    task.id = insert.id;
    task.projectId = insert.projectId;
    task.title = insert.title;
    task.description = insert.description;
    task.status = insert.status;
    task.priority = insert.priority;
    task.startDate = insert.startDate;
    task.deadline = insert.deadline;
    task.estimatedMinutes = insert.estimatedMinutes;
    task.createdBy = insert.createdBy;
    task.parentTaskId = insert.parentTaskId;
    task.position = insert.position;
    task.source = insert.source;
    task.externalRef = insert.externalRef;
    task.createdAt = now;
    task.updatedAt = now;
    task.richNoteLoaded = true;
    return task;
}

TaskItem TaskItem::fromInsert(const TaskInsert& insert) { return fromInsert(insert, Clock::system()); }

const QString& TaskItem::listColumns() {
    static const QString columns = QStringList{
        u"id"_s, u"project_id"_s, u"title"_s, u"description"_s, u"status"_s, u"priority"_s,
        u"start_date"_s, u"deadline"_s, u"estimated_minutes"_s, u"created_by"_s, u"completed_at"_s,
        u"reschedule_count"_s, u"nudge_count"_s, u"parent_task_id"_s, u"series_id"_s,
        u"occurrence_date"_s, u"position"_s, u"source"_s, u"external_ref"_s, u"template_task_id"_s,
        u"template_baseline"_s, u"graph_x"_s, u"graph_y"_s, u"created_at"_s, u"updated_at"_s,
        u"actual_minutes"_s, u"left_off"_s, u"left_off_at"_s, u"left_off_by"_s, u"parked_at"_s,
    }.join(u", "_s);
    return columns;
}

const QString& TaskItem::assigneeColumns() {
    static const QString columns =
        u"id, task_id, user_id, assigned_by, assigned_at, profile:profiles!user_id(id, email, full_name, avatar_url, avatar_ring, kind)"_s;
    return columns;
}

const QString& TaskItem::selectWithAssignees() {
    static const QString select = listColumns() + u", assignees:task_assignees("_s + assigneeColumns() + u")"_s;
    return select;
}

QList<QUuid> TaskItem::assigneeIds() const {
    QList<QUuid> ids;
    if (!assignees) return ids;
    ids.reserve(assignees->size());
    for (const TaskAssignee& a : *assignees) ids.append(a.userId);
    return ids;
}

bool TaskItem::isOverdue(const Clock& clock) const {
    if (!deadline || status == TaskStatus::done) return false;
    return *deadline < clock.now();
}

bool TaskItem::isOverdue() const { return isOverdue(Clock::system()); }

bool TaskItem::belongsTo(const QUuid& userId) const {
    if (assignees && !assignees->isEmpty()) {
        for (const TaskAssignee& a : *assignees)
            if (a.userId == userId) return true;
        return false;
    }
    return createdBy && *createdBy == userId;
}

QList<TaskItem> filterTasksByAssignees(const QList<TaskItem>& tasks, const QUuid& userId, const QSet<QUuid>& extraTaskIds) {
    QList<TaskItem> kept;
    for (const TaskItem& task : tasks)
        if (task.belongsTo(userId) || extraTaskIds.contains(task.id)) kept.append(task);
    return kept;
}

size_t qHash(const TaskItem& t, size_t seed) {
    return Hasher(seed)
        .add(t.id)
        .add(t.projectId)
        .add(t.title)
        .add(t.description)
        .add(t.descriptionRich)
        .add(t.status)
        .add(t.priority)
        .add(t.startDate)
        .add(t.deadline)
        .add(t.estimatedMinutes)
        .add(t.createdBy)
        .add(t.completedAt)
        .add(t.rescheduleCount)
        .add(t.nudgeCount)
        .add(t.parentTaskId)
        .add(t.seriesId)
        .add(t.occurrenceDate)
        .add(t.position)
        .add(t.source)
        .add(t.externalRef)
        .add(t.templateTaskId)
        .add(t.templateBaseline)
        .add(t.graphX)
        .add(t.graphY)
        .add(t.createdAt)
        .add(t.updatedAt)
        .add(t.actualMinutes)
        .add(t.leftOff)
        .add(t.leftOffAt)
        .add(t.leftOffBy)
        .add(t.parkedAt)
        .add(t.assignees)
        .add(t.richNoteLoaded)
        .result();
}

}  // namespace velmora
