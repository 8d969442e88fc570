#include "ui/key_hint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/tokens.h"

namespace velmora {

const KeyHintStyle KeyHintStyle::regular{};

KeyHint::KeyHint(const QString& key, QWidget* parent) : Themed<QWidget>(parent), key_(key) {
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double KeyHint::horizontalPadding() const { return key_.size() >= 2 ? style_.sidePadding : 0; }

QSize KeyHint::sizeHint() const {
    const QFontMetricsF metrics(style_.font.font());
    const double w = std::max(style_.minSide, textAdvance(style_.font, shownText()) + 2 * horizontalPadding());
    const double h = std::max(style_.minSide, metrics.height());
    return QSize(qCeil(w), qCeil(h));
}

void KeyHint::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cap = QRectF(rect());
    const CornerRadii radii = CornerRadii::all(style_.radius);
    fillRoundedRect(p, cap, radii, ShellPalette::paper.opacity(style_.fillOpacity));
    strokeRoundedRectInside(p, cap, radii, ShellPalette::line.opacity(style_.borderOpacity), Stroke::hairline);
    p.setPen(ShellPalette::muted.resolve());
    drawTextInRect(p, cap, Qt::AlignCenter, style_.font, shownText());
}

}  // namespace velmora
