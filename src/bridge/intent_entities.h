#pragma once
// What the desktop's intents offer: the workspaces and today's tasks of the last snapshot the
// app wrote for the widgets, read afresh on every call (never the backend), so they answer the
// same whether or not the app is signed in or online. No snapshot: empty lists.
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "bridge/widget_snapshot.h"

namespace velmora {

struct WorkspaceEntity {
    QUuid id;
    QString name;
    friend bool operator==(const WorkspaceEntity&, const WorkspaceEntity&) = default;
};

struct TodayTaskEntity {
    QUuid id;
    QString title;
    bool isDone = false;
    // "Done" for a done task.
    std::optional<QString> subtitle() const { return isDone ? std::optional<QString>(QStringLiteral("Done")) : std::nullopt; }
    friend bool operator==(const TodayTaskEntity&, const TodayTaskEntity&) = default;
};

// Thrown by an intent that needs a workspace before the app ever wrote one.
struct IntentNotReady {
    static inline const QString message = QStringLiteral("Open Velmora once first, so it knows which workspace to use.");
};

// The snapshot the intents read; the empty signed-out one stands in for a missing file where
// an intent goes on without one.
WidgetSnapshot intentSnapshotOrEmpty();

namespace WorkspaceQuery {
QList<WorkspaceEntity> all(const std::optional<WidgetSnapshot>& snapshot);
// In snapshot order, each once.
QList<WorkspaceEntity> entities(const std::optional<WidgetSnapshot>& snapshot, const QList<QUuid>& ids);
}  // namespace WorkspaceQuery

namespace TodayTaskQuery {
// The items, then the booked tasks that are no item, each task once.
QList<TodayTaskEntity> all(const std::optional<WidgetSnapshot>& snapshot);
QList<TodayTaskEntity> entities(const std::optional<WidgetSnapshot>& snapshot, const QList<QUuid>& ids);
// The open ones.
QList<TodayTaskEntity> suggested(const std::optional<WidgetSnapshot>& snapshot);
}  // namespace TodayTaskQuery

}  // namespace velmora
