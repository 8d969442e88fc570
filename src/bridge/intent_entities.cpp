#include "bridge/intent_entities.h"

#include <QSet>

#include "bridge/widget_bridge.h"
#include "foundation/clock.h"

namespace velmora {

WidgetSnapshot intentSnapshotOrEmpty() {
    if (std::optional<WidgetSnapshot> snapshot = WidgetBridge::readSnapshot()) return *snapshot;
    return WidgetSnapshot::signedOut(Clock::system().now());
}

namespace {

template <class Entity>
QList<Entity> pick(const QList<Entity>& all, const QList<QUuid>& ids) {
    const QSet<QUuid> wanted(ids.cbegin(), ids.cend());
    QList<Entity> picked;
    for (const Entity& entity : all)
        if (wanted.contains(entity.id)) picked.append(entity);
    return picked;
}

}  // namespace

namespace WorkspaceQuery {

QList<WorkspaceEntity> all(const std::optional<WidgetSnapshot>& snapshot) {
    QList<WorkspaceEntity> workspaces;
    if (snapshot)
        for (const WidgetSnapshot::WorkspaceRef& ref : snapshot->workspaces) workspaces.append({ref.id, ref.name});
    return workspaces;
}

QList<WorkspaceEntity> entities(const std::optional<WidgetSnapshot>& snapshot, const QList<QUuid>& ids) {
    return pick(all(snapshot), ids);
}

}  // namespace WorkspaceQuery

namespace TodayTaskQuery {

QList<TodayTaskEntity> all(const std::optional<WidgetSnapshot>& snapshot) {
    QList<TodayTaskEntity> tasks;
    if (!snapshot) return tasks;
    QSet<QUuid> seen;
    for (const WidgetSnapshot::Item& item : snapshot->items) {
        if (seen.contains(item.id)) continue;
        seen.insert(item.id);
        tasks.append({item.id, item.title, item.isDone});
    }
    for (const WidgetSnapshot::Block& block : snapshot->blocks) {
        if (seen.contains(block.taskId)) continue;
        seen.insert(block.taskId);
        tasks.append({block.taskId, block.title, block.isDone});
    }
    return tasks;
}

QList<TodayTaskEntity> entities(const std::optional<WidgetSnapshot>& snapshot, const QList<QUuid>& ids) {
    return pick(all(snapshot), ids);
}

QList<TodayTaskEntity> suggested(const std::optional<WidgetSnapshot>& snapshot) {
    QList<TodayTaskEntity> open = all(snapshot);
    open.removeIf([](const TodayTaskEntity& task) { return task.isDone; });
    return open;
}

}  // namespace TodayTaskQuery
}  // namespace velmora
