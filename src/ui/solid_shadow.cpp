#include "ui/solid_shadow.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/palette.h"
#include "ui/tokens.h"

namespace velmora {

const SolidShadowCardStyle SolidShadowCardStyle::modal{CornerRadii::all(Radius::sheet), ShellPalette::paper, ShellPalette::ink,
                                                       Stroke::card, 10};
const SolidShadowCardStyle SolidShadowCardStyle::signIn{CornerRadii::all(Radius::sheet), ShellPalette::paper, ShellPalette::ink,
                                                        Stroke::card, 5};

void paintSolidShadow(QPainter& painter, const QPainterPath& shape, const Color& color, double offset) {
    velmora::paintSolidShadow(painter, shape, SolidShadow{color, offset});
}

void paintSolidShadowCard(QPainter& painter, const QRectF& card, const SolidShadowCardStyle& style) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = continuousRoundedRect(card, style.radii);
    paintSolidShadow(painter, shape, solidShadowInk, style.offset);
    painter.fillPath(shape, style.fill.resolve());
    strokeRoundedRectInside(painter, card, style.radii, style.border, style.lineWidth);
    painter.restore();
}

SolidShadowCard::SolidShadowCard(const SolidShadowCardStyle& style, QWidget* parent)
    : Themed<QWidget>(parent), style_(style) {
    const int room = qRound(style_.offset);
    setContentsMargins(0, 0, room, room);
}

QRectF SolidShadowCard::cardRect() const {
    return QRectF(0, 0, width() - style_.offset, height() - style_.offset);
}

void SolidShadowCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintSolidShadowCard(painter, cardRect(), style_);
}

bool SolidShadowCard::event(QEvent* event) {
    // The shadow takes no clicks: leave them to the widget beneath.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (!cardRect().contains(static_cast<QMouseEvent*>(event)->position())) {
            event->ignore();
            return false;
        }
        break;
    default: break;
    }
    return Themed<QWidget>::event(event);
}

}  // namespace velmora
