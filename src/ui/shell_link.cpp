#include "ui/shell_link.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include "ui/palette.h"
#include "ui/tokens.h"

namespace velmora {

ShellLink::ShellLink(const QString& title, const TextStyle& font, QWidget* parent) : Themed<QAbstractButton>(parent), font_(font) {
    setText(title);
    setFont(font_.font());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
}

QSize ShellLink::sizeHint() const {
    const QFontMetricsF metrics(font_.font());
    return QSize(qCeil(textAdvance(font_, text())), qCeil(metrics.height()));
}

void ShellLink::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(isEnabled() ? 1.0 : Opacity::disabled);
    const Color ink = state_.pressed() ? ShellPalette::ink.opacity(ShellLinkStyle::pressedOpacity) : ShellPalette::ink;
    p.setPen(ink.resolve());
    const QFontMetricsF metrics(font_.font());
    drawTextLine(p, QPointF(0, metrics.ascent()), font_, text());
    if (showsUnderline()) {
        const double y = metrics.ascent() + metrics.underlinePos();
        p.setPen(QPen(ShellPalette::ink.opacity(ShellLinkStyle::underlineOpacity).resolve(), metrics.lineWidth()));
        p.drawLine(QPointF(0, y), QPointF(textAdvance(font_, text()), y));
    }
}

}  // namespace velmora
