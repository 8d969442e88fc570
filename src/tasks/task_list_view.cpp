#include "tasks/task_list_view.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "capture/task_sentence_dates.h"
#include "foundation/uuid_text.h"
#include "tasks/dependency_marks_loader.h"
#include "tasks/dependency_marks_view.h"
#include "tasks/priority_dot.h"
#include "tasks/task_done_pacing.h"
#include "tasks/task_list_item_model.h"
#include "tasks/task_list_view_model.h"
#include "tasks/task_status_menu.h"
#include "ui/animation.h"
#include "ui/done_signs.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/shell_button.h"
#include "ui/tokens.h"

namespace velmora {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const TaskRowStyle TaskRowStyle::regular{};

TaskRowMotion::TaskRowMotion(QWidget* owner)
    : disc(std::make_unique<AnimatedValue>(owner, 0)),
      check(std::make_unique<AnimatedValue>(owner, 0)),
      strike(std::make_unique<AnimatedValue>(owner, 0)),
      fade(std::make_unique<AnimatedValue>(owner, 1)) {}

TaskRowMotion::~TaskRowMotion() = default;

// ---- the delegate

TaskRowDelegate::TaskRowDelegate(const TaskDonePacing& pacing, QObject* parent)
    : QStyledItemDelegate(parent), pacing_(pacing) {}

QRectF TaskRowDelegate::tickRect(const QRect& row) {
    const TaskRowStyle& s = TaskRowStyle::regular;
    const double titleHeight = s.title.metrics().height();
    const double top = row.top() + s.verticalPadding + (titleHeight - s.tick) / 2;
    return {row.left() + s.horizontalPadding, top, s.tick, s.tick};
}

QString TaskRowDelegate::deadlineText(const QDateTime& deadline, const QString& localeName) {
    return NaturalLanguageTask::skeletonLabel(deadline, u"dMMMjmm"_s, localeName);
}

QSize TaskRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const TaskRowStyle& s = style_;
    const auto* model = static_cast<const TaskListItemModel*>(index.model());
    const TaskListItemModel::Row& row = model->row(index.row());
    const int width = option.rect.width() > 0 ? option.rect.width() : 200;
    if (!row.task) return {width, int(s.headerHeight)};
    double height = s.verticalPadding * 2 + std::max<double>(s.title.metrics().height(), s.tick);
    if (row.task->deadline) height += s.lineSpacing + s.deadline.metrics().height();
    return {width, int(std::ceil(height))};
}

void TaskRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const TaskRowStyle& s = style_;
    const auto* model = static_cast<const TaskListItemModel*>(index.model());
    const TaskListItemModel::Row& row = model->row(index.row());
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(option.rect);
    if (!row.task) {
        p.setPen(ShellPalette::muted.resolve());
        drawTextInRect(p, r.adjusted(s.horizontalPadding, 6, -s.horizontalPadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       s.header, taskStatusLabel(row.status));
        p.restore();
        return;
    }
    const TaskItem& task = *row.task;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    if (selected || hovered) {
        const Color fill = selected ? ShellPalette::accent.opacity(0.14) : ShellPalette::wash;
        fillRoundedRect(p, r.adjusted(4, 1, -4, -1), CornerRadii::all(s.radius), fill);
    }

    const bool doneLook = task.status == TaskStatus::done || pacing_.isPending(task.id);
    const TaskRowMotion* motion = nullptr;
    if (motions_) {
        const auto found = motions_->constFind(task.id);
        if (found != motions_->cend()) motion = found->get();
    }
    const double disc = motion ? motion->disc->value() : (doneLook ? 1 : 0);
    const double check = motion ? motion->check->value() : (doneLook ? 1 : 0);
    const double strike = motion ? motion->strike->value() : (doneLook ? 1 : 0);
    const double fade = motion ? motion->fade->value() : (doneLook ? s.doneOpacity : 1);
    p.setOpacity(fade);

    const QRectF tick = tickRect(option.rect);
    TaskTickMark::paint(p, tick, doneLook, disc, check);

    // Trailing: the priority dot, then the dependency marks before it.
    const double titleHeight = s.title.metrics().height();
    const double lineMid = r.top() + s.verticalPadding + titleHeight / 2;
    double right = r.right() - s.horizontalPadding;
    PriorityDot::paint(p, QPointF(right - PriorityDot::side, lineMid - PriorityDot::side / 2), task.priority);
    right -= PriorityDot::side + s.spacing;
    if (marks_) {
        const auto found = marks_->constFind(task.id);
        if (found != marks_->cend() && !found->isEmpty()) {
            const QSize size = DependencyMarksView::sizeFor(*found);
            DependencyMarksView::paint(p, QPointF(right - size.width(), lineMid - size.height() / 2.0), *found);
            right -= size.width() + s.spacing;
        }
    }

    const double left = tick.right() + s.spacing;
    const double width = std::max(0.0, right - left);
    const QRectF titleRect(left, r.top() + s.verticalPadding, width, titleHeight);
    p.setPen((doneLook ? ShellPalette::muted : ShellPalette::ink).resolve());
    drawTextInRect(p, titleRect, Qt::AlignLeft | Qt::AlignVCenter, s.title, task.title);
    if (strike > 0) {
        const double run = std::min(textAdvance(s.title, task.title), width) * std::clamp(strike, 0.0, 1.0);
        StruckTitle::paintStrike(p, QRectF(left, titleRect.top(), run, titleHeight), s.title);
    }
    if (task.deadline) {
        const QRectF line(left, titleRect.bottom() + s.lineSpacing, width, s.deadline.metrics().height());
        p.setPen((task.isOverdue() ? ShellPalette::coral : ShellPalette::muted).resolve());
        drawTextInRect(p, line, Qt::AlignLeft | Qt::AlignVCenter, s.deadline,
                       deadlineText(*task.deadline, QLocale().name()));
    }
    p.restore();
}

// ---- the rows

namespace {

class TaskRowsView final : public QListView {
public:
    TaskRowsView(TaskListView& owner, QWidget* parent) : QListView(parent), owner_(owner) {}

protected:
    static QList<QUuid> draggedIds(const QMimeData* data) {
        QList<QUuid> ids;
        if (!data) return ids;
        for (const QString& line : QString::fromUtf8(data->data(TaskListItemModel::mimeType)).split(u'\n', Qt::SkipEmptyParts))
            ids.append(QUuid::fromString(line));
        return ids;
    }
    int dropRow(const QPoint& pos) const {
        const QModelIndex at = indexAt(pos);
        if (!at.isValid()) return model()->rowCount();
        const QRect rect = visualRect(at);
        return pos.y() > rect.center().y() ? at.row() + 1 : at.row();
    }
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->source() == this && event->mimeData()->hasFormat(TaskListItemModel::mimeType)) event->acceptProposedAction();
        else event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        QListView::dragMoveEvent(event);
        if (event->source() == this) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        if (event->source() != this) return event->ignore();
        owner_.dropRows(draggedIds(event->mimeData()), dropRow(event->position().toPoint()));
        // The model moves the rows once the list has changed; nothing is removed here.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        stopAutoScroll();
        setState(NoState);
        viewport()->update();
    }

private:
    TaskListView& owner_;
};

}  // namespace

void TaskBarSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ShellPalette::wash.resolve());
    p.fillRect(QRectF(0, 0, width(), 1), ShellPalette::line.resolve());
}

TaskListView::TaskListView(TaskListViewModel& viewModel, QWidget* parent) : QWidget(parent), viewModel_(&viewModel) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pacing_ = new TaskDonePacing(this);
    model_ = new TaskListItemModel(viewModel, this);
    // Rows that are re-made keep their selection from the view model, not from the view: these
    // run before the selection model's own handlers.
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { syncing_ = true; });
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] {
        syncing_ = false;
        followSelection();
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { followSelection(); });
    rows_ = new TaskRowsView(*this, this);
    rows_->setObjectName(u"taskRows"_s);
    rows_->setFrameShape(QFrame::NoFrame);
    rows_->setModel(model_);
    delegate_ = new TaskRowDelegate(*pacing_, rows_);
    delegate_->setMarks(&marks_);
    delegate_->setMotions(&motions_);
    rows_->setItemDelegate(delegate_);
    rows_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    rows_->setMouseTracking(true);
    rows_->setDragEnabled(true);
    rows_->setAcceptDrops(true);
    rows_->setDropIndicatorShown(true);
    rows_->setDragDropMode(QAbstractItemView::DragDrop);
    rows_->setDefaultDropAction(Qt::MoveAction);
    rows_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    rows_->setLayoutMode(QListView::Batched);
    rows_->setBatchSize(400);
    rows_->setAutoFillBackground(false);
    rows_->viewport()->setAutoFillBackground(false);
    rows_->viewport()->installEventFilter(this);
    layout->addWidget(rows_, 1);

    bar_ = new TaskBarSurface(this);
    bar_->setObjectName(u"selectionBar"_s);
    auto* barLayout = new QHBoxLayout(bar_);
    barLayout->setContentsMargins(12, 8, 12, 8);
    count_ = new KitLabel(QString(), ShellFont::callout, ShellPalette::muted, bar_);
    barLayout->addWidget(count_);
    barLayout->addStretch(1);
    auto* move = new ShellButton(u"Move to"_s, u"chevron.down"_s, {.kind = ShellButtonStyle::Kind::outline}, bar_);
    move->setObjectName(u"moveTo"_s);
    move->setControlSize(ControlSize::small);
    auto* moveMenu = new QMenu(move);
    connect(moveMenu, &QMenu::aboutToShow, this, [this, moveMenu] {
        moveMenu->clear();
        fillMoveMenu(*moveMenu);
    });
    connect(move, &QAbstractButton::clicked, this, [move, moveMenu] { moveMenu->exec(move->mapToGlobal(QPoint(0, move->height()))); });
    barLayout->addWidget(move);
    auto* remove = new ShellButton(u"Delete"_s, u"trash"_s, {.kind = ShellButtonStyle::Kind::ghost}, bar_);
    remove->setObjectName(u"deleteSelection"_s);
    remove->setControlSize(ControlSize::small);
    connect(remove, &QAbstractButton::clicked, this, &TaskListView::deleteSelection);
    barLayout->addWidget(remove);
    layout->addWidget(bar_);
    bar_->hide();

    loader_ = new DependencyMarksLoader([this](DependencyMarksLoader::Marks marks) {
        marks_ = std::move(marks);
        rows_->viewport()->update();
    }, this);

    connect(&viewModel, &TaskListViewModeling::tasksChanged, this, &TaskListView::followTasks);
    connect(&viewModel, &TaskListViewModeling::selectionChanged, this, &TaskListView::followSelection);
    connect(rows_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TaskListView::pushSelection);
    connect(pacing_, &TaskDonePacing::pendingChanged, this, &TaskListView::followPending);
    followTasks();
    followSelection();
    loader_->setActive(true);
}

TaskListView::~TaskListView() = default;

// The marks loader reads ids and statuses only: no task is copied for it.
void TaskListView::followTasks() {
    DependencyMarksLoader::Statuses shown;
    shown.reserve(model_->rowCount());
    for (const TaskListItemModel::Row& row : model_->rows())
        if (row.task) shown.append({row.task->id, row.status});
    loader_->setStatuses(std::move(shown));
}

void TaskListView::followSelection() {
    if (!viewModel_) return;
    const QSet<QUuid>& wanted = viewModel_->selection();
    QItemSelection selection;
    for (int i = 0; i < model_->rowCount(); ++i) {
        const TaskListItemModel::Row& row = model_->row(i);
        if (row.task && wanted.contains(row.task->id)) selection.select(model_->index(i), model_->index(i));
    }
    syncing_ = true;
    if (selection != rows_->selectionModel()->selection())
        rows_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    syncing_ = false;
    const qsizetype count = wanted.size();
    count_->setText(selectionText());
    bar_->setVisible(count >= 2);
}

QString TaskListView::selectionText() const {
    return viewModel_ ? QString::number(viewModel_->selection().size()) + u" selected"_s : QString();
}

void TaskListView::pushSelection() {
    if (syncing_ || !viewModel_) return;
    QSet<QUuid> ids;
    for (const QModelIndex& index : rows_->selectionModel()->selectedIndexes()) {
        const TaskListItemModel::Row& row = model_->row(index.row());
        if (row.task) ids.insert(row.task->id);
    }
    viewModel_->setSelection(ids);
}

void TaskListView::tick(const QUuid& taskId) {
    if (!viewModel_) return;
    const std::optional<TaskItem> task = viewModel_->task(taskId);
    if (!task) return;
    QPointer<TaskListViewModel> model(viewModel_);
    const TaskItem shown = *task;
    pacing_->tick(taskId, shown.status, AnimationDriver::shared().reduceMotion(), [model, shown](TaskStatus target) {
        if (model) model->setStatus(target, shown);
    });
}

void TaskListView::followPending(const QUuid& taskId, bool pending) {
    if (!pending) {
        motions_.remove(taskId);
        rows_->viewport()->update();
        return;
    }
    auto motion = std::make_shared<TaskRowMotion>(rows_->viewport());
    motion->disc->animateTo(1, Transition::spring(0.22, 0.55));
    motion->check->animateTo(1, Transition::easeOut(Duration::checkDraw).delayed(80ms));
    motion->strike->animateTo(1, Transition::bezier(0.6, 0, 0.2, 1, Duration::strike).delayed(140ms));
    motion->fade->animateTo(TaskRowStyle::regular.doneOpacity, Transition::easeOut(300ms).delayed(520ms));
    motions_.insert(taskId, std::move(motion));
    rows_->viewport()->update();
}

void TaskListView::fillRowMenu(QMenu& menu, const QUuid& taskId) {
    if (!viewModel_) return;
    const std::optional<TaskItem> task = viewModel_->task(taskId);
    if (!task) return;
    QPointer<TaskListViewModel> model(viewModel_);
    const TaskItem shown = *task;
    TaskStatusMenuItems{shown.status, [model, shown](TaskStatus status) {
                            if (model) model->setStatus(status, shown);
                        }}
        .addTo(menu);
    menu.addSeparator();
    QAction* remove = menu.addAction(u"Delete"_s);
    remove->setObjectName(u"delete"_s);
    connect(remove, &QAction::triggered, &menu, [model, shown] {
        if (model) model->deleteTask(shown);
    });
}

void TaskListView::fillMoveMenu(QMenu& menu) {
    QPointer<TaskListViewModel> model(viewModel_);
    for (TaskStatus status : taskStatusOrder) {
        QAction* action = menu.addAction(taskStatusLabel(status));
        connect(action, &QAction::triggered, &menu, [model, status] {
            if (model) model->setStatusForSelection(status);
        });
    }
}

void TaskListView::deleteSelection() {
    if (viewModel_) viewModel_->deleteSelection();
}

bool TaskListView::dropRows(const QList<QUuid>& taskIds, int row) {
    if (!viewModel_ || taskIds.isEmpty()) return false;
    const int first = model_->rowOf(taskIds.first());
    if (first < 0) return false;
    const TaskStatus status = model_->row(first).status;
    const int header = model_->headerRow(status);
    QSet<int> offsets;
    for (const QUuid& id : taskIds) {
        const int at = model_->rowOf(id);
        if (at < 0 || model_->row(at).status != status) return false;  // rows never cross sections
        offsets.insert(at - header - 1);
    }
    int groupSize = 0;
    for (int i = header + 1; i < model_->rowCount() && model_->row(i).task && model_->row(i).status == status; ++i) ++groupSize;
    // A drop on the section's header or the next section's header lands at the group's ends.
    const int destination = row - header - 1;
    if (destination < 0 || destination > groupSize) return false;
    viewModel_->reorder(status, offsets, destination);
    return true;
}

bool TaskListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != rows_->viewport()) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex at = rows_->indexAt(mouse->position().toPoint());
        if (at.isValid() && mouse->button() == Qt::LeftButton) {
            const TaskListItemModel::Row& row = model_->row(at.row());
            const QRectF box = TaskRowDelegate::tickRect(rows_->visualRect(at)).adjusted(-4, -4, 4, 4);
            if (row.task && box.contains(mouse->position())) {
                tick(row.task->id);
                return true;  // the tick does not select the row
            }
        }
    } else if (event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        const QModelIndex at = rows_->indexAt(menuEvent->pos());
        if (!at.isValid() || !model_->row(at.row()).task) return false;
        QMenu menu(this);
        fillRowMenu(menu, model_->row(at.row()).task->id);
        menu.exec(menuEvent->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace velmora
