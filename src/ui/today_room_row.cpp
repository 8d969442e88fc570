#include "ui/today_room_row.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QtMath>

#include "models/coach_texts.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/symbols.h"
#include "ui/tokens.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
constexpr TextStyle kBadgeFont = TextStyle::inter(10, FontWeight::heavy);
constexpr TextStyle kTagFont = TextStyle::inter(9.5, FontWeight::heavy);
constexpr TextStyle kTimeFont = TextStyle::inter(9, FontWeight::semibold).tabular();

TextStyle mainStyle(const TodayRoomRowContent& c) { return TextStyle::inter(c.mainSize, FontWeight::bold).tabular(); }
TextStyle detailStyle(const TodayRoomRowContent& c) { return TextStyle::inter(c.detailSize, FontWeight::medium); }
}  // namespace

void paintSelectedShadow(QPainter& painter, const QPainterPath& shape, bool on) {
    if (!on) return;
    paintSolidShadow(painter, shape, SolidShadow{solidShadowInk, TodayRoomRow::shadowOffset});
}

TodayRoomRow::TodayRoomRow(const TodayRoomRowContent& content, QWidget* parent) : Themed<QWidget>(parent), content_(content) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(content_.main);
}

void TodayRoomRow::setContent(const TodayRoomRowContent& content) {
    content_ = content;
    setAccessibleName(content_.main);
    updateGeometry();
    update();
}

QRectF TodayRoomRow::cardRect() const { return QRectF(0, 0, width() - shadowOffset, height() - shadowOffset); }

QSize TodayRoomRow::sizeHint() const {
    const double text = QFontMetricsF(mainStyle(content_).font()).height() + textSpacing +
                        QFontMetricsF(detailStyle(content_).font()).height();
    const double inner = std::max(text, content_.number || content_.locked ? badgeSide : 0.0);
    const double h = std::max(content_.minHeight, inner + 2 * verticalPadding);
    return QSize(qCeil(idealWidth + shadowOffset), qCeil(h + shadowOffset));
}

void TodayRoomRow::paintCard(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    const CornerRadii radii = CornerRadii::all(radius);
    paintSelectedShadow(p, continuousRoundedRect(card, radii), content_.selected);
    fillRoundedRect(p, card, radii, ShellPalette::paper);
    strokeRoundedRectInside(p, card, radii, content_.selected ? ShellPalette::ink : ShellPalette::line,
                            content_.selected ? selectedBorder : Stroke::hairline);

    const QRectF inner = card.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    double x = inner.left();
    const double midY = inner.center().y();
    if (content_.locked) {
        const double side = Symbols::sideFor(lockSize);
        Symbols::paint(p, QRectF(x + (badgeSide - side) / 2, midY - side / 2, side, side), u"lock.fill"_s,
                       ShellPalette::muted.resolve(), FontWeight::bold);
        x += badgeSide + spacing;
    } else if (content_.number) {
        const QRectF badge(x, midY - badgeSide / 2, badgeSide, badgeSide);
        strokeRoundedRectInside(p, badge, CornerRadii::all(badgeRadius), ShellPalette::ink.opacity(badgeBorderOpacity), badgeBorder);
        p.setPen(ShellPalette::ink.resolve());
        drawTextInRect(p, badge, Qt::AlignCenter, kBadgeFont, QString::number(*content_.number));
        x += badgeSide + spacing;
    }

    double right = inner.right();
    if (content_.tag) {
        const QFontMetricsF metrics(kTagFont.font());
        const QSizeF tag(textAdvance(kTagFont, *content_.tag) + 2 * tagHorizontalPadding, metrics.height() + 2 * tagVerticalPadding);
        const QRectF box(right - tag.width(), midY - tag.height() / 2, tag.width(), tag.height());
        p.fillPath(capsule(box), roomCream.resolve());
        p.strokePath(capsule(box.adjusted(0.5, 0.5, -0.5, -0.5)), QPen(roomGold.resolve(), Stroke::hairline));
        p.setPen(ShellPalette::inkFixed.resolve());
        drawTextInRect(p, box, Qt::AlignCenter, kTagFont, *content_.tag);
        right = box.left() - minimumSpacer;
    }

    const TextStyle mainFont = mainStyle(content_), detailFont = detailStyle(content_);
    const double mainH = QFontMetricsF(mainFont.font()).height();
    const double detailH = QFontMetricsF(detailFont.font()).height();
    const double top = midY - (mainH + textSpacing + detailH) / 2;
    p.setPen((content_.locked ? ShellPalette::muted : ShellPalette::ink).resolve());
    drawTextInRect(p, QRectF(x, top, right - x, mainH), Qt::AlignLeft | Qt::AlignVCenter, mainFont, content_.main);
    p.setPen(ShellPalette::muted.resolve());
    drawTextInRect(p, QRectF(x, top + mainH + textSpacing, right - x, detailH), Qt::AlignLeft | Qt::AlignVCenter, detailFont,
                   content_.detail);
}

void TodayRoomRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!content_.locked) {
        paintCard(painter);
        return;
    }
    // Dim card and shadow together, as one picture.
    const qreal dpr = devicePixelRatioF();
    QPixmap layer(size() * dpr);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        paintCard(p);
    }
    painter.setOpacity(lockedOpacity);
    painter.drawPixmap(0, 0, layer);
}

// ---- TodayRoomStrip

TodayRoomStrip::TodayRoomStrip(const TodayRoomFlowStrip& strip, QList<CoachPlan::Interval> proposed, double height, QWidget* parent)
    : Themed<QWidget>(parent), strip_(strip), proposed_(std::move(proposed)), height_(height) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QString());
}

double TodayRoomStrip::xFor(qint64 minute, const TodayRoomFlowStrip& strip, double width) {
    const double span = std::max(double(strip.end - strip.start), 1.0);
    const qint64 clamped = std::clamp(minute, strip.start, std::max(strip.start, strip.end));
    return double(clamped - strip.start) / span * width;
}

QRectF TodayRoomStrip::intervalRect(const CoachPlan::Interval& interval, const TodayRoomFlowStrip& strip, double width, double height) {
    const double x0 = xFor(interval.start, strip, width), x1 = xFor(interval.end, strip, width);
    return QRectF(x0, 0, std::max(x1 - x0, minimumWidth), height);
}

QSize TodayRoomStrip::sizeHint() const {
    const double time = QFontMetricsF(kTimeFont.font()).height();
    return QSize(200, qCeil(nowOverhang + height_ + nowOverhang + columnSpacing + time));
}

void TodayRoomStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Room is kept right and around the bar, for what pokes out of it.
    const double width = this->width() - minimumWidth;
    p.translate(0, nowOverhang);
    fillRoundedRect(p, QRectF(0, 0, width, height_), CornerRadii::all(trackRadius), ShellPalette::ink.opacity(trackOpacity));
    for (const auto& block : strip_.blocks) p.fillRect(intervalRect(block, strip_, width, height_), ShellPalette::ink.resolve());
    for (const auto& call : strip_.calls) p.fillRect(intervalRect(call, strip_, width, height_), ShellPalette::violet.resolve());
    for (const auto& offer : proposed_) {
        const QRectF r = intervalRect(offer, strip_, width, height_);
        p.fillRect(r, roomGold.resolve());
        strokeRoundedRectInside(p, r, CornerRadii(), ShellPalette::inkFixed, Stroke::hairline);
    }
    if (showsNow(strip_)) {
        const double x = xFor(strip_.now, strip_, width);
        p.fillRect(QRectF(x - nowWidth / 2, -nowOverhang, nowWidth, height_ + 2 * nowOverhang), ShellPalette::coral.resolve());
    }
    const double timeTop = height_ + nowOverhang + columnSpacing;
    const double timeHeight = QFontMetricsF(kTimeFont.font()).height();
    p.setPen(ShellPalette::muted.resolve());
    drawTextInRect(p, QRectF(0, timeTop, width, timeHeight), Qt::AlignLeft | Qt::AlignVCenter, kTimeFont,
                   formatMinutesSeconds(strip_.start));
    drawTextInRect(p, QRectF(0, timeTop, width, timeHeight), Qt::AlignRight | Qt::AlignVCenter, kTimeFont,
                   formatMinutesSeconds(strip_.end));
}

}  // namespace velmora
