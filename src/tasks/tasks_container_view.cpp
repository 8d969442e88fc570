#include "tasks/tasks_container_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "foundation/user_defaults.h"
#include "models/blank_text.h"
#include "tasks/section_failure.h"
#include "tasks/status_board.h"
#include "tasks/task_list_view.h"
#include "tasks/task_list_view_model.h"
#include "ui/palette.h"
#include "ui/shell_button.h"
#include "ui/spinner.h"
#include "ui/symbols.h"
#include "ui/typography.h"

namespace velmora {

using namespace Qt::StringLiterals;

// ---- the placard

TasksPlacard::TasksPlacard(QWidget* parent) : Themed(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(280, 130);
    setAccessibleName(title);
}

void TasksPlacard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = 40;
    Symbols::paint(p, QRectF((width() - side) / 2, 8, side, side), symbol, ShellPalette::muted.resolve());
    p.setPen(ShellPalette::ink.resolve());
    drawTextInRect(p, QRectF(0, 60, width(), 24), Qt::AlignCenter, ShellFont::title3, title);
    p.setPen(ShellPalette::muted.resolve());
    drawTextInRect(p, QRectF(0, 88, width(), 20), Qt::AlignCenter, ShellFont::body, description);
}

// ---- the container

TasksContainerView::TasksContainerView(TaskListViewModel& viewModel, UserDefaults& defaults, QWidget* parent,
                                       std::shared_ptr<TaskDetailRepositoring> links)
    : QWidget(parent), viewModel_(&viewModel), defaults_(defaults), links_(std::move(links)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* middle = new QWidget(this);
    auto* grid = new QGridLayout(middle);
    grid->setContentsMargins(0, 0, 0, 0);
    spinner_ = new Spinner(middle);
    placard_ = new TasksPlacard(middle);
    grid->addWidget(spinner_, 0, 0, Qt::AlignCenter);
    grid->addWidget(placard_, 0, 0, Qt::AlignCenter);
    layout->addWidget(middle, 1);

    auto* bar = new TaskBarSurface(this);
    bar->setObjectName(u"newTaskBar"_s);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 12, 12, 12);
    barLayout->setSpacing(8);
    field_ = new QLineEdit(bar);
    field_->setPlaceholderText(u"Add a task"_s);
    field_->setFont(ShellFont::body.font());
    field_->setMinimumHeight(28);
    barLayout->addWidget(field_, 1);
    add_ = new ShellButton(u"Add"_s, QString(), {.kind = ShellButtonStyle::Kind::primary}, bar);
    add_->setControlSize(ControlSize::small);
    barLayout->addWidget(add_);
    layout->addWidget(bar);

    connect(field_, &QLineEdit::returnPressed, this, &TasksContainerView::submit);
    connect(field_, &QLineEdit::textChanged, this, &TasksContainerView::followField);
    connect(add_, &QAbstractButton::clicked, this, &TasksContainerView::submit);
    connect(&viewModel, &TaskListViewModeling::tasksChanged, this, &TasksContainerView::followState);
    connect(&viewModel, &TaskListViewModel::isLoadingChanged, this, &TasksContainerView::followState);
    defaults.observe(boardModeKey, this, [this] { followDefaults(); });
    showFailuresOf(this, &viewModel);

    content_ = middle;
    followDefaults();
    followField();
    followState();
}

void TasksContainerView::followDefaults() {
    const bool board = defaults_.boolean(boardModeKey);
    if (viewModel_ && board == boardMode_ && (list_ || board_)) return;
    boardMode_ = board;
    auto* grid = static_cast<QGridLayout*>(content_->layout());
    // A switch starts the other view afresh: marks and pending ticks are not kept.
    if (list_) list_->deleteLater();
    if (board_) board_->deleteLater();
    list_ = nullptr;
    board_ = nullptr;
    if (!viewModel_) return;
    QWidget* shown = nullptr;
    if (boardMode_) shown = board_ = new TaskBoardView(*viewModel_, content_, links_);
    else shown = list_ = new TaskListView(*viewModel_, content_);
    grid->addWidget(shown, 0, 0);
    spinner_->raise();
    placard_->raise();
}

void TasksContainerView::followState() {
    if (!viewModel_) return;
    const bool empty = viewModel_->tasks().isEmpty();
    spinner_->setVisible(empty && viewModel_->isLoading());
    placard_->setVisible(empty && !viewModel_->isLoading());
}

void TasksContainerView::followField() { add_->setEnabled(!trimBlanks(field_->text()).isEmpty()); }

void TasksContainerView::submit() {
    const QString text = field_->text();
    field_->clear();
    if (viewModel_) viewModel_->quickAdd(text);
}

}  // namespace velmora
