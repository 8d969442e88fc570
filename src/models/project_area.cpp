#include "models/project_area.h"

#include "foundation/hashing.h"

namespace velmora {

using namespace Qt::StringLiterals;

ProjectArea ProjectArea::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .workspaceId = in.required<QUuid>("workspace_id"_L1),
        .name = in.required<QString>("name"_L1),
        .description = in.optional<QString>("description"_L1),
        .color = in.defaulted<QString>("color"_L1, u"#6366f1"_s),
        .icon = in.optional<QString>("icon"_L1),
        .ownerId = in.optional<QUuid>("owner_id"_L1),
        .position = in.defaulted<qint64>("position"_L1, 0),
        .visibility = in.defaulted<AreaVisibility>("visibility"_L1, AreaVisibility::public_),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
    };
}

void ProjectArea::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("name"_L1, name);
    out.write("color"_L1, color);
    out.write("position"_L1, position);
    out.write("visibility"_L1, visibility);
    out.write("workspace_id"_L1, workspaceId);
    out.writeIfPresent("description"_L1, description);
    out.writeIfPresent("icon"_L1, icon);
    out.writeIfPresent("owner_id"_L1, ownerId);
    out.writeIfPresent("created_at"_L1, createdAt);
}

size_t qHash(const ProjectArea& a, size_t seed) {
    return Hasher(seed)
        .add(a.id)
        .add(a.workspaceId)
        .add(a.name)
        .add(a.description)
        .add(a.color)
        .add(a.icon)
        .add(a.ownerId)
        .add(a.position)
        .add(a.visibility)
        .add(a.createdAt)
        .result();
}

void ProjectAreaInsert::toJson(JsonOut& out) const {
    out.write("name"_L1, name);
    out.write("color"_L1, color);
    out.write("position"_L1, position);
    out.write("visibility"_L1, visibility);
    out.write("workspace_id"_L1, workspaceId);
    out.writeIfPresent("description"_L1, description);
    out.writeIfPresent("icon"_L1, icon);
    out.writeIfPresent("owner_id"_L1, ownerId);
}

}  // namespace velmora
