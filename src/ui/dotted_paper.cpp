#include "ui/dotted_paper.h"

#include <QPainter>

namespace velmora {

DottedPaper::DottedPaper(double spacing, const Color& color, QWidget* parent)
    : Themed<QWidget>(parent), spacing_(spacing), color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QString());
}

int DottedPaper::dotsAlong(double length, double spacing) {
    if (spacing <= 0 || !(spacing / 2 < length)) return 0;
    int count = 0;
    for (double at = spacing / 2; at < length; at += spacing) ++count;
    return count;
}

void DottedPaper::paint(QPainter& painter, const QSizeF& area, double spacing, const QColor& color) {
    if (spacing <= 0 || !(spacing / 2 < area.height())) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const double r = dotDiameter / 2;
    for (double y = spacing / 2; y < area.height(); y += spacing)
        for (double x = spacing / 2; x < area.width(); x += spacing) painter.drawEllipse(QRectF(x - r, y - r, dotDiameter, dotDiameter));
    painter.restore();
}

void DottedPaper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QSizeF(size()), spacing_, color_.resolve());
}

}  // namespace velmora
