#include "ui/calendar_marks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/symbols.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

QPainterPath halfDisc(const QRectF& rect) {
    QPainterPath path;
    const double r = std::min(rect.width(), rect.height()) / 2;
    const QPointF c = rect.center();
    path.moveTo(c);
    // From the bottom through the left to the top: the left half.
    path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -90, -180);
    path.closeSubpath();
    return path;
}

QPainterPath slotHatch(const QRectF& rect) {
    QPainterPath path;
    for (const QLineF& line : CalendarIdentity::hatchLines(rect)) {
        path.moveTo(line.p1());
        path.lineTo(line.p2());
    }
    return path;
}

QPainterPath viewfinderCorners(const QRectF& rect) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const QRectF& bar : CalendarIdentity::cornerBars(rect)) path.addRect(bar);
    return path;
}

// ---- BlockStatusRing

BlockStatusRing::BlockStatusRing(TaskStatus status, double size, QWidget* parent)
    : Themed<QWidget>(parent), status_(status), size_(size) {
    setFixedSize(sizeHint());
    setAccessibleName(QString());
}

Color BlockStatusRing::colorFor(TaskStatus status) {
    switch (status) {
    case TaskStatus::todo: return Color::fixed(0x94A3B8);
    case TaskStatus::inProgress: return Color::fixed(0x3B82F6);
    case TaskStatus::review: return Color::fixed(0xF59E0B);
    case TaskStatus::done: return Color::fixed(0x22C55E);
    }
    return Color::fixed(0x94A3B8);
}

QSize BlockStatusRing::sizeHint() const { return QSize(qCeil(size_), qCeil(size_)); }

void BlockStatusRing::paint(QPainter& painter, const QRectF& box, TaskStatus status) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const Color color = colorFor(status);
    const double size = box.width();
    const double w = ringWidth(size);
    if (status == TaskStatus::done) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color.resolve());
        painter.drawEllipse(box);
        const double side = checkScale * size;
        Symbols::paint(painter, QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side), u"checkmark"_s,
                       Qt::white, FontWeight::bold);
    } else {
        strokeEllipseInside(painter, box, color, w);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color.resolve());
        if (status == TaskStatus::inProgress) painter.drawPath(halfDisc(box.adjusted(w, w, -w, -w)));
        if (status == TaskStatus::review) {
            const double inset = reviewInset * size;
            painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
        }
    }
    painter.restore();
}

void BlockStatusRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QRectF(0, 0, size_, size_), status_);
}

// ---- SlotZone

SlotZone::SlotZone(const Color& tint, double corner, QWidget* parent) : Themed<QWidget>(parent), tint_(tint), corner_(corner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SlotZone::paint(QPainter& p, const QRectF& zone, const Color& tint, double corner) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = continuousRoundedRect(zone, corner);
    p.fillPath(shape, tint.opacity(tintOpacity).resolve());
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    p.strokePath(slotHatch(zone), QPen(tint.opacity(hatchOpacity).resolve(), hatchWidth));
    p.restore();
    p.fillPath(viewfinderCorners(zone), tint.resolve());
    p.restore();
}

void SlotZone::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QRectF(rect()), tint_, corner_);
}

// ---- EventFaces

EventFaces::EventFaces(const CalendarIdentity::Faces& faces, const Color& ring, double size, QWidget* parent)
    : Themed<QWidget>(parent), faces_(faces), ring_(ring), size_(size) {
    setFixedSize(sizeHint());
    setAccessibleName(faces_.initials.isEmpty() ? QString() : accessibilityLabel(faces_));
}

QStringList EventFaces::discTexts(const CalendarIdentity::Faces& faces) {
    if (faces.initials.isEmpty()) return {};
    QStringList texts = faces.initials;
    if (faces.overflow >= 1) texts << u"+"_s + QString::number(faces.overflow);
    return texts;
}

QString EventFaces::accessibilityLabel(const CalendarIdentity::Faces& faces) {
    const qint64 total = faces.initials.size() + faces.overflow;
    return QString::number(total) + u" guest"_s + (total == 1 ? QString() : u"s"_s);
}

QSize EventFaces::sizeHint() const {
    const qsizetype n = discTexts(faces_).size();
    if (n == 0) return QSize(0, 0);
    return QSize(qCeil(n * size_ - (n - 1) * overlap), qCeil(size_));
}

void EventFaces::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ring = ring_.resolve();
    double x = 0;
    for (const QString& text : discTexts(faces_)) {
        const QRectF disc(x, 0, size_, size_);
        p.setPen(Qt::NoPen);
        p.setBrush(ring);
        p.drawEllipse(disc);
        p.setBrush(QColor(255, 255, 255, qRound(255 * lightenOpacity)));
        p.drawEllipse(disc);
        strokeEllipseInside(p, disc, ring_, rimWidth);
        // Shrinks down to 70 % before it is cut; one line only.
        const QRectF room = disc.adjusted(textPadding, 0, -textPadding, 0);
        TextStyle font = TextStyle::inter(size_ * textScale, FontWeight::bold);
        const double fits = room.width() / std::max(textAdvance(font, text), 0.01);
        if (fits < 1) font = font.sized(font.size * std::max(fits, minimumTextScale));
        p.setPen(Qt::white);
        drawTextInRect(p, room, Qt::AlignCenter, font, text);
        x += size_ - overlap;
    }
}

}  // namespace velmora
