#pragma once
// What the widgets show of the day, from what the today store loaded for the current user and
// workspace: every block in start order, the today list (booked, started, due or done today;
// open first, then by booked start, deadline and priority) cut at 12 items, and the day's
// counts. A pure function of its input: the only clock it reads is the `now` it is given, the
// only calendar the current one.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

#include "bridge/widget_snapshot.h"
#include "models/calendar_block.h"
#include "models/task_item.h"

namespace velmora::WidgetSnapshotBuilder {

struct Input {
    std::optional<QString> workspaceName;
    std::optional<QUuid> userId;  // present: only the user's tasks and the booked ones count
    QList<CalendarBlock> blocks;
    QList<TaskItem> tasks;
    QHash<QUuid, QString> projectNames;
    QSet<QUuid> scheduledTaskIds;
    std::optional<WidgetSnapshot::Call> nextCall;
    std::optional<WidgetSnapshot::Focus> focus;
    QDateTime now;
};

// A signed-in snapshot without capture target and workspaces (the caller adds those).
WidgetSnapshot build(const Input& input);

}  // namespace velmora::WidgetSnapshotBuilder
