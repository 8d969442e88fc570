#include "ui/painting.h"

#include <QCache>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kSmoothing = 0.6;  // how far the curve reaches along the edges, as a part of the radius
constexpr double kPi = 3.14159265358979323846;

double radians(double degrees) { return degrees * kPi / 180; }

struct Vec {
    double x, y;
};

// One corner of a continuous rounded rectangle, traversed clockwise on screen: `corner` is the
// sharp corner point, `in` the direction of the incoming edge, `out` of the outgoing one.
void addCorner(QPainterPath& path, QPointF corner, Vec in, Vec out, double radius, double budget, bool first) {
    const auto at = [&](double along, double across) {
        return QPointF(corner.x() - along * in.x + across * out.x, corner.y() - along * in.y + across * out.y);
    };
    if (radius <= 0) {
        if (first) path.moveTo(corner);
        else path.lineTo(corner);
        return;
    }
    radius = std::min(radius, budget);
    const double smoothing = std::clamp(budget / radius - 1, 0.0, kSmoothing);
    const double p = std::min((1 + smoothing) * radius, budget);
    const double arcMeasure = 90 * (1 - smoothing);
    const double arcSection = std::sin(radians(arcMeasure / 2)) * radius * std::sqrt(2.0);
    const double alpha = (90 - arcMeasure) / 2;
    const double p3ToP4 = radius * std::tan(radians(alpha / 2));
    const double beta = 45 * smoothing;
    const double c = p3ToP4 * std::cos(radians(beta));
    const double d = c * std::tan(radians(beta));
    const double b = (p - arcSection - c - d) / 3;
    const double a = 2 * b;

    const QPointF start = at(p, 0);
    if (first) path.moveTo(start);
    else path.lineTo(start);
    path.cubicTo(at(p - a, 0), at(p - a - b, 0), at(p - a - b - c, d));
    // The circular middle of the corner, around the centre one radius in from both edges.
    const QPointF centre = at(radius, radius);
    const QPointF arcStart = at(p - a - b - c, d);
    const double startAngle = std::atan2(-(arcStart.y() - centre.y()), arcStart.x() - centre.x()) * 180 / kPi;
    path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), startAngle, -arcMeasure);
    path.cubicTo(at(0, p - a - b), at(0, p - a), at(0, p));
}

// One cached shadow picture per shape, blur, colour and resolution: every card of a list asks for
// the same one on every paint, so the key must be cheap to make.
struct ShadowKey {
    double width, height;
    CornerRadii radii;
    double blur;
    QRgb color;
    qreal dpr;
    friend bool operator==(const ShadowKey&, const ShadowKey&) = default;
};

size_t qHash(const ShadowKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.width, key.height, key.radii.topLeft, key.radii.topRight,
                      key.radii.bottomRight, key.radii.bottomLeft, key.blur, key.color, key.dpr);
}

}  // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, double radius) {
    return continuousRoundedRect(rect, CornerRadii::all(radius));
}

QPainterPath continuousRoundedRect(const QRectF& rect, const CornerRadii& radii) {
    QPainterPath path;
    if (rect.isEmpty()) return path;
    const double budget = std::min(rect.width(), rect.height()) / 2;
    addCorner(path, rect.topRight(), {1, 0}, {0, 1}, radii.topRight, budget, true);
    addCorner(path, rect.bottomRight(), {0, 1}, {-1, 0}, radii.bottomRight, budget, false);
    addCorner(path, rect.bottomLeft(), {-1, 0}, {0, -1}, radii.bottomLeft, budget, false);
    addCorner(path, rect.topLeft(), {0, -1}, {1, 0}, radii.topLeft, budget, false);
    path.closeSubpath();
    return path;
}

QPainterPath capsule(const QRectF& rect) {
    QPainterPath path;
    const double r = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, r, r);
    return path;
}

void fillRoundedRect(QPainter& painter, const QRectF& rect, const CornerRadii& radii, const Color& color) {
    if (color.isClear()) return;
    painter.fillPath(continuousRoundedRect(rect, radii), color.resolve());
}

void strokeRoundedRectInside(QPainter& painter, const QRectF& rect, const CornerRadii& radii, const Color& color,
                             double width) {
    if (color.isClear() || width <= 0) return;
    const double h = width / 2;
    const QPainterPath path = continuousRoundedRect(rect.adjusted(h, h, -h, -h), radii.inset(h));
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color.resolve(), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(path);
    painter.restore();
}

void strokeEllipseInside(QPainter& painter, const QRectF& rect, const Color& color, double width) {
    if (color.isClear() || width <= 0) return;
    const double h = width / 2;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color.resolve(), width));
    painter.drawEllipse(rect.adjusted(h, h, -h, -h));
    painter.restore();
}

void paintSolidShadow(QPainter& painter, const QPainterPath& shape, const SolidShadow& shadow) {
    if (shadow.color.isClear()) return;
    painter.fillPath(shape.translated(shadow.offset, shadow.offset), shadow.color.resolve());
}

QImage blurredImage(const QImage& source, double blur) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int radius = int(std::ceil(blur / 2));
    if (radius <= 0) return image;
    // Three box passes in each direction approach a Gaussian of the same width.
    const int w = image.width(), h = image.height();
    std::vector<quint32> line(size_t(std::max(w, h)));
    const auto boxPass = [&](bool horizontal) {
        const int outer = horizontal ? h : w, inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            const auto pixel = [&](int i) -> QRgb& {
                return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(o))[i]
                                  : reinterpret_cast<QRgb*>(image.scanLine(i))[o];
            };
            for (int i = 0; i < inner; ++i) line[size_t(i)] = pixel(i);
            int sum[4] = {0, 0, 0, 0};
            const int window = 2 * radius + 1;
            const auto add = [&](int i, int sign) {
                if (i < 0 || i >= inner) return;
                const QRgb v = line[size_t(i)];
                sum[0] += sign * qAlpha(v);
                sum[1] += sign * qRed(v);
                sum[2] += sign * qGreen(v);
                sum[3] += sign * qBlue(v);
            };
            for (int i = -radius; i <= radius; ++i) add(i, 1);
            for (int i = 0; i < inner; ++i) {
                pixel(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
                add(i - radius, -1);
                add(i + radius + 1, 1);
            }
        }
    };
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(true);
        boxPass(false);
    }
    return image;
}

void paintBlurredShadow(QPainter& painter, const QRectF& rect, const CornerRadii& radii, const BlurredShadow& shadow) {
    if (shadow.color.isClear() || rect.isEmpty()) return;
    const QColor color = shadow.color.resolve();
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double margin = std::ceil(shadow.blur * 1.5) + 1;
    const ShadowKey key{rect.width(), rect.height(), radii, shadow.blur, color.rgba(), dpr};
    static QCache<ShadowKey, QPixmap> cache(64);
    QPixmap* pixmap = cache.object(key);
    if (!pixmap) {
        const QSizeF logical = rect.size() + QSizeF(2 * margin, 2 * margin);
        QImage image((logical * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(continuousRoundedRect(QRectF(QPointF(margin, margin), rect.size()), radii), color);
        }
        QImage blurred = blurredImage(image, shadow.blur * dpr);
        blurred.setDevicePixelRatio(dpr);
        pixmap = new QPixmap(QPixmap::fromImage(blurred));
        cache.insert(key, pixmap);
    }
    painter.drawPixmap(rect.topLeft() + shadow.offset - QPointF(margin, margin), *pixmap);
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

}  // namespace velmora
