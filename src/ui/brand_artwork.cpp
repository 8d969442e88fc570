#include "ui/brand_artwork.h"

#include <QPainter>
#include <QRectF>
#include <QString>

#include <array>

namespace velmora {

namespace {

constexpr double kTiltRadians = -0.03490658503988659;  // −2 degrees
constexpr double kGlyphWidth = 40;
constexpr double kGlyphHeight = 56;
constexpr double kGlyphGap = 0.8;
constexpr double kGlyphStroke = 9;
constexpr double kMarkStroke = 6.5;
constexpr double kSmileStroke = 5;

struct PageCard {
    QPointF origin;
    double opacity;
};
constexpr std::array<PageCard, 3> kPageStack{{{{5, 13}, 0.18}, {{7, 11}, 0.42}, {{9, 9}, 1.0}}};
constexpr double kPageSide = 30;
constexpr double kPageRadius = 5;

// The two eyes of the digits that have a closed loop.
std::array<QRectF, 2> eyesOf(int digit, bool* has) {
    *has = true;
    switch (digit) {
    case 0: return {QRectF(12, 21.5, 6, 9), QRectF(22, 21.5, 6, 9)};
    case 6: return {QRectF(13.4, 31.5, 5.2, 8), QRectF(21.4, 31.5, 5.2, 8)};
    case 8: return {QRectF(14.2, 34.5, 4.6, 7), QRectF(21.2, 34.5, 4.6, 7)};
    case 9: return {QRectF(13.4, 16.5, 5.2, 8), QRectF(21.4, 16.5, 5.2, 8)};
    default: *has = false; return {};
    }
}

void fillRoundedRect(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

QColor atOpacity(QColor color, double opacity) {
    color.setAlphaF(float(opacity));
    return color;
}

}  // namespace

const QColor& markInk() {
    static const QColor color(24, 24, 27);
    return color;
}

const QColor& markPaper() {
    static const QColor color(251, 250, 244);
    return color;
}

const QColor& markGold() {
    static const QColor color(255, 194, 60);
    return color;
}

void drawBrandMark(bool onDark, QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(60, 102);
    painter.rotate(kTiltRadians * 180 / 3.14159265358979323846);
    painter.translate(-60, -102);
    if (onDark) {
        fillRoundedRect(painter, QRectF(25, 23, 86, 90), 23, atOpacity(markPaper(), 0.28));
        fillRoundedRect(painter, QRectF(17, 15, 86, 90), 23, markPaper());
    } else {
        const QRectF card(20, 18, 80, 84);
        fillRoundedRect(painter, QRectF(28, 26, 80, 84), 20, markInk());
        fillRoundedRect(painter, card, 20, markPaper());
        QPainterPath outline;
        outline.addRoundedRect(card, 20, 20);
        painter.strokePath(outline, QPen(markInk(), kMarkStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    drawMarkFace(markInk(), painter);
    painter.restore();
}

void drawMarkFace(const QColor& color, QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(40, 44.2, 14, 12.6));
    painter.drawEllipse(QRectF(66, 44.2, 14, 12.6));
    QPainterPath smile;
    smile.moveTo(53, 68.5);
    smile.quadTo(60, 73, 67, 68.5);
    painter.strokePath(smile, QPen(color, kSmileStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}

void drawDayPageMark(int day, QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PageCard& page : kPageStack)
        fillRoundedRect(painter, QRectF(page.origin, QSizeF(kPageSide, kPageSide)), kPageRadius,
                        atOpacity(markInk(), page.opacity));
    painter.restore();
    drawDayNumber(day, painter);
}

DigitPlacement dayNumberPlacement(int count) {
    const double scale = count == 1 ? 0.38 : 0.3;
    return {scale, kGlyphWidth * scale + kGlyphGap, 24 - ((count - 1) * kGlyphGap + count * kGlyphWidth * scale) / 2,
            24 - kGlyphHeight / 2 * scale};
}

void drawDayNumber(int number, QPainter& painter) {
    QString digits = QString::number(number);
    digits.remove(QLatin1Char('-'));
    if (digits.isEmpty()) return;
    const DigitPlacement at = dayNumberPlacement(int(digits.size()));
    for (int i = 0; i < digits.size(); ++i) {
        const int digit = digits.at(i).digitValue();
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(at.left + i * at.advance, at.top);
        painter.scale(at.scale, at.scale);
        painter.strokePath(digitGlyphPath(digit), QPen(markGold(), kGlyphStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        bool hasEyes = false;
        const auto eyes = eyesOf(digit, &hasEyes);
        if (hasEyes) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(markPaper());
            for (const QRectF& eye : eyes) painter.drawEllipse(eye);
        }
        painter.restore();
    }
}

QPainterPath digitGlyphPath(int digit) {
    QPainterPath p;
    switch (digit) {
    case 0: p.addRoundedRect(QRectF(4.5, 4.5, 31, 47), 15.5, 15.5); break;
    case 1:
        p.moveTo(11, 15);
        p.lineTo(23, 5);
        p.lineTo(23, 51);
        break;
    case 2:
        p.moveTo(7, 16);
        p.quadTo(7, 4.5, 20, 4.5);
        p.quadTo(33, 4.5, 33, 17);
        p.quadTo(33, 26, 23, 34);
        p.lineTo(7, 51.5);
        p.lineTo(33, 51.5);
        break;
    case 3:
        p.moveTo(8, 4.5);
        p.lineTo(32, 4.5);
        p.lineTo(19, 22);
        p.quadTo(33, 22, 33, 37);
        p.quadTo(33, 51.5, 19, 51.5);
        p.quadTo(10, 51.5, 6, 46);
        break;
    case 4:
        p.moveTo(27, 51.5);
        p.lineTo(27, 4.5);
        p.lineTo(5, 37);
        p.lineTo(35, 37);
        break;
    case 5:
        p.moveTo(32, 4.5);
        p.lineTo(11, 4.5);
        p.lineTo(9, 25);
        p.quadTo(14, 21, 20, 21);
        p.quadTo(34, 21, 34, 36.5);
        p.quadTo(34, 51.5, 19.5, 51.5);
        p.quadTo(11, 51.5, 6.5, 46);
        break;
    case 6:
        p.addEllipse(QRectF(4.5, 20, 31, 31));
        p.moveTo(4.5, 35.5);
        p.quadTo(4.5, 4.5, 30, 4.5);
        break;
    case 7:
        p.moveTo(6, 4.5);
        p.lineTo(34, 4.5);
        p.lineTo(15, 51.5);
        break;
    case 8:
        p.addEllipse(QRectF(8.5, 4.5, 23, 23));
        p.addEllipse(QRectF(6.5, 24.5, 27, 27));
        break;
    case 9:
        p.addEllipse(QRectF(4.5, 5, 31, 31));
        p.moveTo(35.5, 20.5);
        p.quadTo(35.5, 51.5, 10, 51.5);
        break;
    default: break;
    }
    return p;
}

}  // namespace velmora
