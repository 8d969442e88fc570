#include "models/calendar_block.h"

#include "foundation/hashing.h"
#include "models/task_item.h"

using namespace Qt::StringLiterals;

namespace velmora {

std::optional<ProjectLabel> BlockProject::label() const {
    if (!id) return std::nullopt;
    if (isInbox.value_or(true)) return std::nullopt;
    if (!name) return std::nullopt;
    const QString trimmed = name->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return ProjectLabel{*id, trimmed, color};
}

BlockProject BlockProject::fromJson(const JsonIn& in) {
    return {
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .id = in.optional<QUuid>("id"_L1),
        .name = in.optional<QString>("name"_L1),
        .color = in.optional<QString>("color"_L1),
        .isInbox = in.optional<bool>("is_inbox"_L1),
    };
}

void BlockProject::toJson(JsonOut& out) const {
    out.write("workspace_id"_L1, workspaceId);
    out.writeIfPresent("id"_L1, id);
    out.writeIfPresent("name"_L1, name);
    out.writeIfPresent("color"_L1, color);
    out.writeIfPresent("is_inbox"_L1, isInbox);
}

size_t qHash(const BlockProject& v, size_t seed) {
    return Hasher(seed).add(v.workspaceId).add(v.id).add(v.name).add(v.color).add(v.isInbox).result();
}

BlockTask BlockTask::fromJson(const JsonIn& in) {
    return {
        .title = in.required<QString>("title"_L1),
        .priority = in.required<TaskPriority>("priority"_L1),
        .status = in.required<TaskStatus>("status"_L1),
        .project = in.optional<BlockProject>("projects"_L1),
    };
}

void BlockTask::toJson(JsonOut& out) const {
    out.write("title"_L1, title);
    out.write("priority"_L1, priority);
    out.write("status"_L1, status);
    out.writeIfPresent("projects"_L1, project);
}

size_t qHash(const BlockTask& v, size_t seed) {
    return Hasher(seed).add(v.title).add(v.priority).add(v.status).add(v.project).result();
}

void BlockInsert::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("task_id"_L1, taskId);
    out.write("user_id"_L1, userId);
    out.write("start_time"_L1, startTime);
    out.write("end_time"_L1, endTime);
    out.write("source"_L1, source);
    out.writeIfPresent("created_by"_L1, createdBy);
}

void BlockTimeUpdate::toJson(JsonOut& out) const {
    out.write("start_time"_L1, startTime);
    out.write("end_time"_L1, endTime);
}

CalendarBlock CalendarBlock::fromInsert(const BlockInsert& insert, const TaskItem* task) {
    CalendarBlock block{
        .id = insert.id,
        .taskId = insert.taskId,
        .userId = insert.userId,
        .startTime = insert.startTime,
        .endTime = insert.endTime,
        .source = insert.source,
        .createdBy = insert.createdBy,
    };
    if (task) block.task = BlockTask{.title = task->title, .priority = task->priority, .status = task->status};
    return block;
}

CalendarBlock CalendarBlock::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        // A block booked for no task (a focus block) has the null id: one such row must not
        // cost the whole day's list.
        .taskId = in.defaulted<QUuid>("task_id"_L1, QUuid()),
        .userId = in.required<QUuid>("user_id"_L1),
        .startTime = in.required<QDateTime>("start_time"_L1),
        .endTime = in.required<QDateTime>("end_time"_L1),
        .source = in.required<CalendarBlockSource>("source"_L1),
        .createdBy = in.optional<QUuid>("created_by"_L1),
        .task = in.optional<BlockTask>("tasks"_L1),
    };
}

void CalendarBlock::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.writeOrNull("task_id"_L1, taskId.isNull() ? std::nullopt : std::optional<QUuid>(taskId));
    out.write("user_id"_L1, userId);
    out.write("start_time"_L1, startTime);
    out.write("end_time"_L1, endTime);
    out.write("source"_L1, source);
    out.writeIfPresent("created_by"_L1, createdBy);
    out.writeIfPresent("tasks"_L1, task);
}

size_t qHash(const CalendarBlock& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.taskId).add(v.userId).add(v.startTime).add(v.endTime).add(v.source).add(v.createdBy).add(v.task)
        .result();
}

}  // namespace velmora
