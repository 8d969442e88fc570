#pragma once
// The kit's drawing primitives. Rounded rectangles have continuous ("squircle") corners; a
// border is stroked inside its shape (the shape inset by half the line width); shadows are
// either solid offset copies of the shape or blurred images cached per shape and colour.
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include "ui/color.h"

class QPainter;

namespace velmora {

// Which corners a rounded rectangle rounds (left and right as laid out left to right).
struct CornerRadii {
    double topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;

    static constexpr CornerRadii all(double r) { return {r, r, r, r}; }
    static constexpr CornerRadii leading(double r) { return {r, 0, 0, r}; }
    static constexpr CornerRadii trailing(double r) { return {0, r, r, 0}; }
    constexpr CornerRadii inset(double by) const {
        const auto shrink = [by](double r) { return r > by ? r - by : 0.0; };
        return {shrink(topLeft), shrink(topRight), shrink(bottomRight), shrink(bottomLeft)};
    }
    friend constexpr bool operator==(const CornerRadii&, const CornerRadii&) = default;
};

// A rectangle with continuous corners (a smoothed curve into each corner rather than a quarter
// circle), the look of the designs' rounded rectangles.
QPainterPath continuousRoundedRect(const QRectF& rect, double radius);
QPainterPath continuousRoundedRect(const QRectF& rect, const CornerRadii& radii);
QPainterPath capsule(const QRectF& rect);

// Fills the shape of `rect` with continuous corners.
void fillRoundedRect(QPainter& painter, const QRectF& rect, const CornerRadii& radii, const Color& color);
// Strokes a border of `width` inside the edge of the rounded rectangle.
void strokeRoundedRectInside(QPainter& painter, const QRectF& rect, const CornerRadii& radii, const Color& color,
                             double width);
// Strokes a border of `width` inside the edge of an ellipse.
void strokeEllipseInside(QPainter& painter, const QRectF& rect, const Color& color, double width);

// A flat copy of the shape, moved right and down by `offset`, behind what is drawn next.
struct SolidShadow {
    Color color;
    double offset = 0;
};
void paintSolidShadow(QPainter& painter, const QPainterPath& shape, const SolidShadow& shadow);

// A soft shadow: the shape blurred by `blur` pixels and moved by `offset`.
struct BlurredShadow {
    Color color;
    double blur = 0;
    QPointF offset;
};
// Draws the blurred shadow of a rounded rectangle; the blurred image is made once per size,
// radii, blur, colour and pixel ratio and then reused.
void paintBlurredShadow(QPainter& painter, const QRectF& rect, const CornerRadii& radii, const BlurredShadow& shadow);
// The blurred alpha image of a shape (premultiplied ARGB), `blur` device pixels wide.
QImage blurredImage(const QImage& image, double blur);

// A colour with its alpha multiplied.
QColor withAlpha(QColor color, double alpha);

}  // namespace velmora
