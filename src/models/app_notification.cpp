#include "models/app_notification.h"

#include "foundation/hashing.h"

namespace velmora {

using namespace Qt::StringLiterals;

AppNotification AppNotification::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .userId = in.required<QUuid>("user_id"_L1),
        .actorId = in.optional<QUuid>("actor_id"_L1),
        .type = in.required<QString>("type"_L1),
        .title = in.required<QString>("title"_L1),
        .body = in.optional<QString>("body"_L1),
        .taskId = in.optional<QUuid>("task_id"_L1),
        .projectId = in.optional<QUuid>("project_id"_L1),
        .readAt = in.optional<QDateTime>("read_at"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
        .actor = in.optional<Profile>("actor"_L1),
    };
}

void AppNotification::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("type"_L1, type);
    out.write("title"_L1, title);
    out.writeIfPresent("body"_L1, body);
    out.writeIfPresent("actor"_L1, actor);
    out.write("user_id"_L1, userId);
    out.writeIfPresent("actor_id"_L1, actorId);
    out.writeIfPresent("task_id"_L1, taskId);
    out.writeIfPresent("project_id"_L1, projectId);
    out.writeIfPresent("read_at"_L1, readAt);
    out.writeIfPresent("created_at"_L1, createdAt);
}

size_t qHash(const AppNotification& n, size_t seed) {
    return Hasher(seed)
        .add(n.id)
        .add(n.userId)
        .add(n.actorId)
        .add(n.type)
        .add(n.title)
        .add(n.body)
        .add(n.taskId)
        .add(n.projectId)
        .add(n.readAt)
        .add(n.createdAt)
        .add(n.actor)
        .result();
}

}  // namespace velmora
