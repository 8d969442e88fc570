#include "models/checklist_item.h"

#include "foundation/hashing.h"

namespace velmora {

using namespace Qt::StringLiterals;

ChecklistItem ChecklistItem::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .taskId = in.required<QUuid>("task_id"_L1),
        .title = in.required<QString>("title"_L1),
        .isCompleted = in.defaulted<bool>("is_completed"_L1, false),
        .completedAt = in.optional<QDateTime>("completed_at"_L1),
        .sortOrder = in.optional<qint64>("sort_order"_L1),
        .createdAt = in.optional<QDateTime>("created_at"_L1),
    };
}

void ChecklistItem::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("task_id"_L1, taskId);
    out.write("title"_L1, title);
    out.write("is_completed"_L1, isCompleted);
    out.writeIfPresent("completed_at"_L1, completedAt);
    out.writeIfPresent("sort_order"_L1, sortOrder);
    out.writeIfPresent("created_at"_L1, createdAt);
}

size_t qHash(const ChecklistItem& c, size_t seed) {
    return Hasher(seed).add(c.id).add(c.taskId).add(c.title).add(c.isCompleted).add(c.completedAt).add(c.sortOrder).add(c.createdAt).result();
}

void ChecklistItemInsert::toJson(JsonOut& out) const {
    out.write("task_id"_L1, taskId);
    out.write("title"_L1, title);
    out.writeIfPresent("sort_order"_L1, sortOrder);
}

}  // namespace velmora
