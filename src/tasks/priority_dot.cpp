#include "tasks/priority_dot.h"

#include <QPainter>

#include "ui/palette.h"

namespace velmora {

PriorityDot::PriorityDot(TaskPriority priority, QWidget* parent) : Themed(parent), priority_(priority) {
    setFixedSize(sizeHint());
}

void PriorityDot::setPriority(TaskPriority priority) {
    if (priority_ == priority) return;
    priority_ = priority;
    update();
}

Color PriorityDot::colorFor(TaskPriority priority) {
    switch (priority) {
    case TaskPriority::high: return ShellPalette::red;
    case TaskPriority::medium: return ShellPalette::amber;
    case TaskPriority::low: return ShellPalette::green;
    }
    return ShellPalette::amber;
}

QSize PriorityDot::sizeHint() const { return {int(side), int(side)}; }

void PriorityDot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, QPointF(0, 0), priority_);
}

void PriorityDot::paint(QPainter& p, const QPointF& topLeft, TaskPriority priority) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colorFor(priority).resolve());
    p.drawEllipse(QRectF(topLeft, QSizeF(side, side)));
    p.restore();
}

}  // namespace velmora
