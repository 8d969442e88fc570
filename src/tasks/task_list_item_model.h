#pragma once
// The rows of a task list: a header per status that has tasks, then that status's tasks in list
// order. Follows its view model with row signals only (never a reset): an edit in place is one
// dataChanged, a status change one row move, an append an insert; a whole new list keeps the
// rows that stayed and replaces only the stretch that differs.
#include <QAbstractListModel>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <optional>

#include "models/task_item.h"

namespace velmora {

class TaskListViewModel;

class TaskListItemModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { taskIdRole = Qt::UserRole + 1, statusRole, isHeaderRole };

    struct Row {
        TaskStatus status = TaskStatus::todo;
        std::optional<TaskItem> task;  // none for a section header
        QUuid key() const { return task ? task->id : QUuid(); }
    };
    // Where a row comes from: a header (index -1) or the task at `index` of the view model's list.
    struct Slot {
        TaskStatus status;
        QUuid id;
        qsizetype index;
    };

    explicit TaskListItemModel(TaskListViewModel& viewModel, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    const Row& row(int index) const { return rows_[index]; }
    const QList<Row>& rows() const { return rows_; }
    int rowOf(const QUuid& taskId) const;
    // The row of a status's header, or -1 when the status has no tasks.
    int headerRow(TaskStatus status) const;
    // The offset of a row inside its status's group (-1 for a header).
    int offsetInGroup(int row) const;

    static inline const QString mimeType = QStringLiteral("application/x-velmora-task-rows");

private:
    QList<Slot> layoutOf() const;
    static bool matches(const Row& row, const Slot& slot);
    Row rowFor(const Slot& slot) const;
    void follow();
    void refreshEntry(const QUuid& taskId);

    QPointer<TaskListViewModel> viewModel_;
    QList<Row> rows_;
    QSet<QUuid> dirty_;
    bool allDirty_ = false;
};

}  // namespace velmora
