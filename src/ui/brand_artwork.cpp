#include "ui/brand_artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <QSizeF>
#include <cmath>

namespace velmora {

namespace {
constexpr double kCellWidth = 40;
constexpr double kCellHeight = 56;
constexpr double kCellAdvance = 0.8;  // of a cell width, between neighbouring digits

const QColor kInk(24, 24, 27);
const QColor kAmber(255, 194, 60);
const QColor kCard(251, 250, 244);

// One digit as strokes in its 40 by 56 cell, with its closed counters (filled with the card colour).
struct Glyph {
    QPainterPath stroke;
    QPainterPath counters;
};

QPainterPath ellipse(double cx, double cy, double rx, double ry) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), rx, ry);
    return p;
}

Glyph glyph(int digit) {
    Glyph g;
    QPainterPath& p = g.stroke;
    switch (digit) {
    case 0:
        g.counters = ellipse(20, 28, 13, 22);
        p = g.counters;
        break;
    case 1:
        p.moveTo(11, 14);
        p.lineTo(22, 6);
        p.lineTo(22, 50);
        break;
    case 2:
        p.moveTo(8, 17);
        p.cubicTo(8, 3, 32, 3, 32, 17);
        p.cubicTo(32, 28, 8, 36, 8, 50);
        p.lineTo(32, 50);
        break;
    case 3:
        p.moveTo(8, 11);
        p.cubicTo(14, 2, 32, 4, 30, 15);
        p.cubicTo(29, 23, 22, 26, 16, 26);
        p.cubicTo(24, 26, 33, 30, 32, 39);
        p.cubicTo(31, 52, 12, 54, 7, 45);
        break;
    case 4:
        p.moveTo(26, 50);
        p.lineTo(26, 6);
        p.lineTo(6, 36);
        p.lineTo(34, 36);
        break;
    case 5:
        p.moveTo(31, 6);
        p.lineTo(11, 6);
        p.lineTo(9, 26);
        p.cubicTo(22, 19, 33, 26, 32, 37);
        p.cubicTo(31, 51, 13, 54, 7, 45);
        break;
    case 6:
        g.counters = ellipse(20, 37, 12, 13);
        p.moveTo(28, 6);
        p.cubicTo(16, 9, 8, 22, 8, 37);
        p.addPath(g.counters);
        break;
    case 7:
        p.moveTo(7, 6);
        p.lineTo(33, 6);
        p.lineTo(15, 50);
        break;
    case 8:
        g.counters = ellipse(20, 16, 10, 10);
        g.counters.addPath(ellipse(20, 38, 12, 12));
        p = g.counters;
        break;
    case 9:
        g.counters = ellipse(20, 19, 12, 13);
        p = g.counters;
        p.moveTo(32, 19);
        p.cubicTo(32, 34, 24, 47, 12, 50);
        break;
    default:
        break;
    }
    return g;
}
}  // namespace

void drawDayMark(QPainter& painter, int day) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF cardOrigins[] = {{5, 13}, {7, 11}, {9, 9}};
    const double opacities[] = {0.18, 0.42, 1.0};
    for (int i = 0; i < 3; ++i) {
        QColor c = kInk;
        c.setAlphaF(float(opacities[i]));
        painter.setBrush(c);
        painter.drawRoundedRect(QRectF(cardOrigins[i], QSizeF(30, 30)), 5, 5);
    }
    const QString digits = QString::number(std::abs(day));
    const int count = int(digits.size());
    const double scale = count == 1 ? 0.38 : 0.3;
    const double groupWidth = kCellWidth + (count - 1) * kCellAdvance * kCellWidth;
    QPen pen(kAmber, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    for (int i = 0; i < count; ++i) {
        const Glyph g = glyph(digits.at(i).digitValue());
        painter.save();
        painter.translate(24, 24);
        painter.scale(scale, scale);
        painter.translate(-groupWidth / 2 + i * kCellAdvance * kCellWidth, -kCellHeight / 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kCard);
        painter.drawPath(g.counters);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(g.stroke);
        painter.restore();
    }
    painter.restore();
}

void drawDottedPaper(QPainter& painter, const QSizeF& area, double spacing, const QColor& color) {
    if (spacing <= 0 || !(spacing / 2 < area.height())) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const double r = 1.1 / 2;
    for (double y = spacing / 2; y < area.height(); y += spacing)
        for (double x = spacing / 2; x < area.width(); x += spacing) painter.drawEllipse(QPointF(x, y), r, r);
    painter.restore();
}

}  // namespace velmora
