#pragma once
// One project's tasks in four status sections: tick (paced), a row's status menu and "Delete",
// multi-selection with a bar ("3 selected", "Move to", "Delete"), and dragging rows inside a
// section. Rows are painted by a delegate over TaskListItemModel, never a widget per row.
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QUuid>
#include <QWidget>

#include <memory>

#include "capture/dependency_marks.h"
#include "ui/themed.h"
#include "ui/typography.h"

class QLabel;

namespace velmora {

class AnimatedValue;
class DependencyMarksLoader;
class KitLabel;
class ShellButton;
class TaskDonePacing;
class TaskListItemModel;
class TaskListViewModel;

struct TaskRowStyle {
    double horizontalPadding = 24;  // as the page header above
    double verticalPadding = 7;
    double spacing = 10;
    double lineSpacing = 2;
    double tick = 16;
    double headerHeight = 32;
    double radius = 7;
    double doneOpacity = 0.6;
    TextStyle title = ShellFont::body;
    TextStyle deadline = ShellFont::caption;
    TextStyle header = TextStyle::inter(11, FontWeight::semibold);

    static const TaskRowStyle regular;
};

// The moving parts of one ticked row, keyed by its task so they follow it between sections.
struct TaskRowMotion {
    std::unique_ptr<AnimatedValue> disc, check, strike, fade;
    explicit TaskRowMotion(QWidget* owner);
    ~TaskRowMotion();
};

class TaskRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TaskRowDelegate(const TaskDonePacing& pacing, QObject* parent = nullptr);

    void setMarks(const QHash<QUuid, DependencyMarks>* marks) { marks_ = marks; }
    void setMotions(const QHash<QUuid, std::shared_ptr<TaskRowMotion>>* motions) { motions_ = motions; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where the tick of a task row sits.
    static QRectF tickRect(const QRect& row);
    // The deadline as the locale writes day, short month, hour and minute.
    static QString deadlineText(const QDateTime& deadline, const QString& localeName);

private:
    const TaskRowStyle& style_ = TaskRowStyle::regular;
    const TaskDonePacing& pacing_;
    const QHash<QUuid, DependencyMarks>* marks_ = nullptr;
    const QHash<QUuid, std::shared_ptr<TaskRowMotion>>* motions_ = nullptr;
};

// The bar surface under a task list (the selection bar, the new-task bar): the kit's wash with a
// rule along its top.
class TaskBarSurface : public Themed<QWidget> {
    Q_OBJECT
public:
    using Themed::Themed;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class TaskListView : public QWidget {
    Q_OBJECT
public:
    explicit TaskListView(TaskListViewModel& viewModel, QWidget* parent = nullptr);
    ~TaskListView() override;

    QListView* rows() const { return rows_; }
    TaskListItemModel* itemModel() const { return model_; }
    TaskDonePacing& pacing() const { return *pacing_; }
    QWidget* selectionBar() const { return bar_; }
    QString selectionText() const;
    const QHash<QUuid, DependencyMarks>& marks() const { return marks_; }

    // What a click on a row's tick does.
    void tick(const QUuid& taskId);
    // The row's context menu (status items, a divider, "Delete").
    void fillRowMenu(QMenu& menu, const QUuid& taskId);
    // The selection bar's "Move to" menu.
    void fillMoveMenu(QMenu& menu);
    void deleteSelection();
    // Drops the dragged rows before `row` (a row of the model, or its count for the end).
    bool dropRows(const QList<QUuid>& taskIds, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followTasks();
    void followSelection();
    void pushSelection();
    void followPending(const QUuid& taskId, bool pending);

    QPointer<TaskListViewModel> viewModel_;
    QListView* rows_ = nullptr;
    TaskListItemModel* model_ = nullptr;
    TaskDonePacing* pacing_ = nullptr;
    TaskRowDelegate* delegate_ = nullptr;
    DependencyMarksLoader* loader_ = nullptr;
    QWidget* bar_ = nullptr;
    KitLabel* count_ = nullptr;
    QHash<QUuid, DependencyMarks> marks_;
    QHash<QUuid, std::shared_ptr<TaskRowMotion>> motions_;
    bool syncing_ = false;
};

}  // namespace velmora
