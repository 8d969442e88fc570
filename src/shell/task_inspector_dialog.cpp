#include "shell/task_inspector_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "shell/hand_offs.h"
#include "shell/task_inspector.h"
#include "sync/presence_tracker.h"
#include "tasks/task_detail_view.h"
#include "tasks/task_detail_view_model.h"
#include "tasks/task_list_source.h"
#include "ui/palette.h"
#include "ui/shell_button.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

// The header row on the panel colour.
class InspectorHeader : public Themed<QWidget> {
public:
    using Themed<QWidget>::Themed;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ShellPalette::sidebar.resolve());
    }
};

}  // namespace

TaskInspectorDialog::TaskInspectorDialog(TaskInspector& inspector, QWidget* parent)
    : Themed<QWidget>(parent), inspector_(inspector) {
    setObjectName(u"TaskInspectorDialog"_s);
    setMaximumSize(largestWidth, largestHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header_ = new InspectorHeader(this);
    header_->setObjectName(u"InspectorHeader"_s);
    header_->setFixedHeight(headerHeight);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(12, 8, 12, 0);
    row->setSpacing(12);
    back_ = new ShellButton(QString(), u"chevron.left"_s, {ShellButtonStyle::Kind::ghost, true}, header_);
    back_->setControlSize(ControlSize::small);
    back_->setToolTip(u"Back to the task you came from"_s);
    back_->setAccessibleName(u"Back"_s);
    connect(back_, &QAbstractButton::clicked, &inspector_, &TaskInspector::back);
    row->addWidget(back_);
    row->addStretch();
    close_ = new ShellButton(QString(), u"xmark"_s, {ShellButtonStyle::Kind::ghost, true}, header_);
    close_->setControlSize(ControlSize::small);
    close_->setToolTip(u"Close the task (Esc, or click outside)"_s);
    close_->setAccessibleName(u"Close"_s);
    connect(close_, &QAbstractButton::clicked, this, &TaskInspectorDialog::closeRequested);
    row->addWidget(close_);
    column->addWidget(header_);

    sheetHost_ = new QWidget(this);
    sheetHost_->setObjectName(u"TaskSheet"_s);
    auto* sheetColumn = new QVBoxLayout(sheetHost_);
    sheetColumn->setContentsMargins(0, 0, 0, 0);
    title_ = new KitLabel(QString(), ShellFont::title2, ShellPalette::ink, sheetHost_);
    title_->setWordWrap(true);
    title_->setContentsMargins(28, 24, 28, 24);
    title_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    sheetColumn->addWidget(title_, 1);
    column->addWidget(sheetHost_, 1);

    connect(&inspector_, &TaskInspector::changed, this, &TaskInspectorDialog::follow);
    follow();
}

QString TaskInspectorDialog::shownTitle() const { return sheet_ ? sheet_->draft().title : title_->text(); }

void TaskInspectorDialog::setHost(Host host) {
    host_ = std::move(host);
    if (host_.presence) connect(host_.presence, &PresenceTracker::othersChanged, this, &TaskInspectorDialog::followViewers, Qt::UniqueConnection);
    follow();
}

void TaskInspectorDialog::followViewers() {
    if (sheet_ && host_.presence) sheet_->setViewers(host_.presence->others());
}

void TaskInspectorDialog::follow() {
    back_->setVisible(!inspector_.trail().isEmpty());
    const std::optional<TaskItem>& task = inspector_.task();
    if (task) title_->setText(task->title);
    TaskDetailViewModel* detail = host_.detail ? host_.detail() : nullptr;
    // A fresh sheet for each task: its state starts anew and the old one saves its note.
    if (sheet_ && (!task || !detail || &sheet_->detail() != detail || sheet_->draft().id != task->id)) {
        delete sheet_.data();
    }
    if (task && detail && !sheet_) {
        TaskDetailView::Services services;
        services.taskRepository = host_.tasks;
        services.seriesRepository = host_.series;
        services.calendarRepository = host_.calendar;
        QPointer<TaskInspector> inspector(&inspector_);
        services.closeInspector = [inspector] {
            if (inspector) inspector->close();
        };
        services.popoverOpen = [] { return popoverIsOpen(); };
        auto* list = qobject_cast<TaskListViewModeling*>(static_cast<QObject*>(inspector_.backingVM()));
        sheet_ = new TaskDetailView(list, *detail, *task, host_.presence ? host_.presence->others() : QList<Viewer>{},
                                    std::move(services), sheetHost_);
        sheetHost_->layout()->addWidget(sheet_);
        // The sheet goes with the workspace's detail model.
        connect(detail, &QObject::destroyed, sheet_, &QObject::deleteLater);
    }
    title_->setVisible(!sheet_);
}

void TaskInspectorDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ShellPalette::surface.resolve());
}

}  // namespace velmora
