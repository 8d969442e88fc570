#include "models/task_assignee.h"

#include "foundation/hashing.h"

namespace velmora {

using namespace Qt::StringLiterals;

TaskAssignee TaskAssignee::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .taskId = in.required<QUuid>("task_id"_L1),
        .userId = in.required<QUuid>("user_id"_L1),
        .assignedBy = in.optional<QUuid>("assigned_by"_L1),
        .assignedAt = in.optional<QDateTime>("assigned_at"_L1),
        .profile = in.optional<Profile>("profile"_L1),
    };
}

void TaskAssignee::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("task_id"_L1, taskId);
    out.write("user_id"_L1, userId);
    out.writeIfPresent("assigned_by"_L1, assignedBy);
    out.writeIfPresent("assigned_at"_L1, assignedAt);
    out.writeIfPresent("profile"_L1, profile);
}

size_t qHash(const TaskAssignee& a, size_t seed) {
    return Hasher(seed).add(a.id).add(a.taskId).add(a.userId).add(a.assignedBy).add(a.assignedAt).add(a.profile).result();
}

TaskWatcher TaskWatcher::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .taskId = in.required<QUuid>("task_id"_L1),
        .userId = in.required<QUuid>("user_id"_L1),
        .createdBy = in.optional<QUuid>("created_by"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
        .profile = in.optional<Profile>("profile"_L1),
    };
}

void TaskWatcher::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("task_id"_L1, taskId);
    out.write("user_id"_L1, userId);
    out.writeIfPresent("created_by"_L1, createdBy);
    out.writeIfPresent("created_at"_L1, createdAt);
    out.writeIfPresent("profile"_L1, profile);
}

size_t qHash(const TaskWatcher& w, size_t seed) {
    return Hasher(seed).add(w.id).add(w.taskId).add(w.userId).add(w.createdBy).add(w.createdAt).add(w.profile).result();
}

}  // namespace velmora
