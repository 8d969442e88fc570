#pragma once
// The flat, hard-edged drop shadow: a solid copy of a card's outline moved right and down
// behind it, in `solidShadowInk` (#1A1A1A, black when dark). `SolidShadowCard` is a card that
// carries it: filled, bordered inside its edge, its content laid out inside the card. Clicks on
// the visible strip of shadow go to what lies beneath, not to the card.
#include <QWidget>

#include "ui/color.h"
#include "ui/painting.h"
#include "ui/themed.h"

namespace velmora {

struct SolidShadowCardStyle {
    CornerRadii radii;
    Color fill;
    Color border;
    double lineWidth = 0;
    double offset = 0;

    static const SolidShadowCardStyle modal;   // in-window dialogs: radius 17, 2 px ink border, offset 10
    static const SolidShadowCardStyle signIn;  // the sign-in card: the same card, offset 5
};

// Fills the card, strokes its border inside the edge, and puts the solid shadow behind it.
void paintSolidShadowCard(QPainter& painter, const QRectF& card, const SolidShadowCardStyle& style);
// The shadow alone, behind a shape.
void paintSolidShadow(QPainter& painter, const QPainterPath& shape, const Color& color, double offset);

class SolidShadowCard : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit SolidShadowCard(const SolidShadowCardStyle& style, QWidget* parent = nullptr);

    const SolidShadowCardStyle& style() const { return style_; }
    // The card's own rectangle, without the room kept for the shadow.
    QRectF cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    const SolidShadowCardStyle& style_;
};

}  // namespace velmora
