#include "tasks/task_status_badge.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "tasks/task_status_menu.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/symbols.h"

namespace velmora {

using namespace Qt::StringLiterals;

const TaskStatusBadgeStyle TaskStatusBadgeStyle::regular{};

Color taskStatusColor(TaskStatus status) {
    switch (status) {
    case TaskStatus::todo: return ShellPalette::muted;
    case TaskStatus::inProgress: return ShellPalette::accent;
    case TaskStatus::review: return ShellPalette::orange;
    case TaskStatus::done: return ShellPalette::success;
    }
    return ShellPalette::muted;
}

TaskStatusBadge::TaskStatusBadge(TaskStatus status, OnChange onChange, QWidget* parent)
    : Themed(parent), status_(status), onChange_(std::move(onChange)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (onChange_) setCursor(Qt::PointingHandCursor);
    followStatus();
}

void TaskStatusBadge::setStatus(TaskStatus status) {
    if (status_ == status) return;
    status_ = status;
    followStatus();
}

void TaskStatusBadge::followStatus() {
    setToolTip(onChange_ ? helpText(status_) : QString());
    setAccessibleName(taskStatusLabel(status_));
    updateGeometry();
    update();
}

QString TaskStatusBadge::helpText(TaskStatus status) {
    return u"Status: "_s + taskStatusLabel(status) + u". Click to change it"_s;
}

QSize TaskStatusBadge::sizeHint() const {
    const TaskStatusBadgeStyle& s = style_;
    double width = s.horizontalInset * 2 + s.dot + s.spacing + textAdvance(s.font, taskStatusLabel(status_));
    if (onChange_) width += s.spacing + Symbols::sideFor(s.chevronSize);
    const double height = s.font.metrics().height() + s.verticalInset * 2;
    return {int(std::ceil(width)), int(std::ceil(height))};
}

void TaskStatusBadge::paintEvent(QPaintEvent*) {
    const TaskStatusBadgeStyle& s = style_;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Color color = taskStatusColor(status_);
    const QRectF body = QRectF(rect());
    p.fillPath(capsule(body), color.opacity(s.fillOpacity).resolve());
    double x = s.horizontalInset;
    const double mid = body.center().y();
    p.setPen(Qt::NoPen);
    p.setBrush(color.resolve());
    p.drawEllipse(QRectF(x, mid - s.dot / 2, s.dot, s.dot));
    x += s.dot + s.spacing;
    const QString label = taskStatusLabel(status_);
    const double labelWidth = textAdvance(s.font, label);
    p.setPen(color.resolve());
    drawTextInRect(p, QRectF(x, 0, labelWidth + 1, body.height()), Qt::AlignLeft | Qt::AlignVCenter, s.font, label);
    if (onChange_) {
        x += labelWidth + s.spacing;
        const double side = Symbols::sideFor(s.chevronSize);
        Symbols::paint(p, QRectF(x, mid - side / 2, side, side), u"chevron.down"_s,
                       color.opacity(s.chevronOpacity).resolve());
    }
}

void TaskStatusBadge::mousePressEvent(QMouseEvent* event) {
    if (!onChange_ || event->button() != Qt::LeftButton) return Themed::mousePressEvent(event);
    QMenu menu(this);
    TaskStatusMenuItems{status_, onChange_}.addTo(menu);
    menu.exec(mapToGlobal(QPoint(0, height())));
}

}  // namespace velmora
