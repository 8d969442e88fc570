#include "tasks/task_list_item_model.h"

#include <QMimeData>

#include "foundation/uuid_text.h"
#include "tasks/task_list_view_model.h"
#include "tasks/task_status_menu.h"

namespace velmora {

TaskListItemModel::TaskListItemModel(TaskListViewModel& viewModel, QObject* parent)
    : QAbstractListModel(parent), viewModel_(&viewModel) {
    connect(&viewModel, &TaskListViewModeling::entryChanged, this, [this](const QUuid& id) { dirty_.insert(id); });
    connect(&viewModel, &TaskListViewModeling::tasksReplaced, this, [this] { allDirty_ = true; });
    connect(&viewModel, &TaskListViewModeling::tasksChanged, this, &TaskListItemModel::follow);
    follow();
}

// Only statuses and ids are read here; rows copy a task only when they are made or refreshed.
QList<TaskListItemModel::Slot> TaskListItemModel::layoutOf() const {
    QList<Slot> out;
    if (!viewModel_) return out;
    const QList<TaskItem>& tasks = viewModel_->tasks();
    out.reserve(tasks.size() + 4);
    for (TaskStatus status : taskStatusOrder) {
        bool headed = false;
        for (qsizetype i = 0; i < tasks.size(); ++i) {
            if (tasks[i].status != status) continue;
            if (!headed) out.append(Slot{status, QUuid(), -1});
            headed = true;
            out.append(Slot{status, tasks[i].id, i});
        }
    }
    return out;
}

bool TaskListItemModel::matches(const Row& row, const Slot& slot) {
    // A task row is its task wherever its status sends it; a header is its status.
    if (row.task.has_value() != (slot.index >= 0)) return false;
    return row.task ? row.task->id == slot.id : row.status == slot.status;
}

TaskListItemModel::Row TaskListItemModel::rowFor(const Slot& slot) const {
    if (slot.index < 0) return Row{slot.status, std::nullopt};
    return Row{slot.status, viewModel_->tasks()[slot.index]};
}

// Keeps the common head and tail; the stretch between is one move when a single row changed
// place, else removed and inserted. Rows kept are refreshed only when their entry changed.
void TaskListItemModel::follow() {
    const QList<Slot> next = layoutOf();
    const qsizetype oldSize = rows_.size();
    const qsizetype newSize = next.size();
    qsizetype head = 0;
    while (head < oldSize && head < newSize && matches(rows_[head], next[head])) ++head;
    qsizetype tail = 0;
    while (tail < oldSize - head && tail < newSize - head &&
           matches(rows_[oldSize - 1 - tail], next[newSize - 1 - tail]))
        ++tail;
    const qsizetype oldMiddle = oldSize - head - tail;
    const qsizetype newMiddle = newSize - head - tail;

    const auto sameRun = [&](qsizetype oldFrom, qsizetype newFrom, qsizetype count) {
        for (qsizetype i = 0; i < count; ++i)
            if (!matches(rows_[oldFrom + i], next[newFrom + i])) return false;
        return true;
    };
    bool moved = false;
    if (oldMiddle == newMiddle && oldMiddle >= 2) {
        const qsizetype last = head + oldMiddle - 1;
        if (matches(rows_[head], next[last]) && sameRun(head + 1, head, oldMiddle - 1)) {
            // The first row of the stretch went to its end.
            beginMoveRows({}, int(head), int(head), {}, int(last) + 1);
            rows_.move(head, last);
            endMoveRows();
            moved = true;
        } else if (matches(rows_[last], next[head]) && sameRun(head, head + 1, oldMiddle - 1)) {
            beginMoveRows({}, int(last), int(last), {}, int(head));
            rows_.move(last, head);
            endMoveRows();
            moved = true;
        }
    }
    if (!moved && (oldMiddle > 0 || newMiddle > 0)) {
        if (oldMiddle > 0) {
            beginRemoveRows({}, int(head), int(head + oldMiddle) - 1);
            rows_.remove(head, oldMiddle);
            endRemoveRows();
        }
        if (newMiddle > 0) {
            beginInsertRows({}, int(head), int(head + newMiddle) - 1);
            rows_.insert(head, newMiddle, Row{});
            for (qsizetype i = 0; i < newMiddle; ++i) rows_[head + i] = rowFor(next[head + i]);
            endInsertRows();
        }
    }

    // Fields of kept rows.
    for (qsizetype i = 0; i < newSize; ++i) rows_[i].status = next[i].status;
    const bool all = allDirty_;
    const QSet<QUuid> dirty = std::exchange(dirty_, {});
    allDirty_ = false;
    if (!all && dirty.isEmpty()) return;
    int first = -1;
    int last = -1;
    const auto flush = [&] {
        if (first >= 0) emit dataChanged(index(first), index(last));
        first = last = -1;
    };
    for (qsizetype i = 0; i < newSize; ++i) {
        Row& row = rows_[i];
        if (!row.task || (!all && !dirty.contains(row.task->id))) continue;
        const TaskItem& current = viewModel_->tasks()[next[i].index];
        if (*row.task == current) continue;
        row.task = current;
        if (first >= 0 && last == int(i) - 1) {
            last = int(i);
        } else {
            flush();
            first = last = int(i);
        }
    }
    flush();
}

int TaskListItemModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant TaskListItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return {};
    const Row& row = rows_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return row.task ? row.task->title : taskStatusLabel(row.status);
    case taskIdRole: return row.task ? QVariant::fromValue(row.task->id) : QVariant();
    case statusRole: return int(row.status);
    case isHeaderRole: return !row.task.has_value();
    default: return {};
    }
}

Qt::ItemFlags TaskListItemModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    if (!rows_[index.row()].task) return Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList TaskListItemModel::mimeTypes() const { return {mimeType}; }

QMimeData* TaskListItemModel::mimeData(const QModelIndexList& indexes) const {
    QStringList ids;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && rows_[index.row()].task) ids.append(uuidUpper(rows_[index.row()].task->id));
    auto* data = new QMimeData;
    data->setData(mimeType, ids.join(u'\n').toUtf8());
    return data;
}

int TaskListItemModel::rowOf(const QUuid& taskId) const {
    for (qsizetype i = 0; i < rows_.size(); ++i)
        if (rows_[i].task && rows_[i].task->id == taskId) return int(i);
    return -1;
}

int TaskListItemModel::headerRow(TaskStatus status) const {
    for (qsizetype i = 0; i < rows_.size(); ++i)
        if (!rows_[i].task && rows_[i].status == status) return int(i);
    return -1;
}

int TaskListItemModel::offsetInGroup(int row) const {
    if (row < 0 || row >= rows_.size() || !rows_[row].task) return -1;
    const int header = headerRow(rows_[row].status);
    return row - header - 1;
}

}  // namespace velmora
