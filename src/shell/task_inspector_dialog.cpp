#include "shell/task_inspector_dialog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "shell/task_inspector.h"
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

    auto* sheet = new QWidget(this);
    sheet->setObjectName(u"TaskSheet"_s);
    auto* sheetColumn = new QVBoxLayout(sheet);
    sheetColumn->setContentsMargins(28, 24, 28, 24);
    title_ = new KitLabel(QString(), ShellFont::title2, ShellPalette::ink, sheet);
    title_->setWordWrap(true);
    sheetColumn->addWidget(title_);
    sheetColumn->addStretch();
    column->addWidget(sheet, 1);

    connect(&inspector_, &TaskInspector::changed, this, &TaskInspectorDialog::follow);
    follow();
}

QString TaskInspectorDialog::shownTitle() const { return title_->text(); }

void TaskInspectorDialog::follow() {
    back_->setVisible(!inspector_.trail().isEmpty());
    if (inspector_.task()) title_->setText(inspector_.task()->title);
}

void TaskInspectorDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ShellPalette::surface.resolve());
}

}  // namespace velmora
