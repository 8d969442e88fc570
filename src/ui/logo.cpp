#include "ui/logo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "ui/palette.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}
}  // namespace

LogoMark::LogoMark(int size, bool inverted, QWidget* parent) : QWidget(parent), inverted_(inverted) {
    setFixedSize(size, size);
}

void LogoMark::paintEvent(QPaintEvent*) {
    // Three stacked cards, the front one with an amber stroke, in a 48 by 48 design space.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(width() / 48.0, height() / 48.0);
    const QColor ink = inverted_ ? QColor(0xFA, 0xFA, 0xFA) : palette::ink.current();
    const double opacities[] = {0.18, 0.42, 1.0};
    const QPointF origins[] = {{5, 13}, {7, 11}, {9, 9}};
    for (int i = 0; i < 3; ++i) {
        QPainterPath card;
        card.addRoundedRect(QRectF(origins[i], QSizeF(30, 30)), 5, 5);
        p.fillPath(card, withAlpha(ink, opacities[i]));
    }
    p.setPen(QPen(palette::amber, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17, 24), QPointF(31, 24));
}

LogoLockup::LogoLockup(int size, bool inverted, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(qRound(0.22 * size));
    row->addWidget(new LogoMark(size, inverted, this), 0, Qt::AlignVCenter);
    auto* name = new QLabel(u"Velmora"_s, this);
    name->setFont(interFont(0.62 * size, QFont::Bold, -0.03 * size));
    QPalette pal = name->palette();
    pal.setColor(QPalette::WindowText, inverted ? QColor(0xFA, 0xFA, 0xFA) : palette::ink.current());
    name->setPalette(pal);
    row->addWidget(name, 0, Qt::AlignVCenter);
    row->addStretch();
    setAccessibleName(u"Velmora"_s);
}

}  // namespace velmora
