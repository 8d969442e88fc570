#include "ui/done_signs.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTextLayout>
#include <QtMath>

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/symbols.h"
#include "ui/tokens.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// ---- shapes

QPainterPath checkStroke(const QRectF& r) {
    const auto at = [&](double x, double y) { return QPointF(r.left() + x * r.width() / 24, r.top() + y * r.height() / 24); };
    QPainterPath path;
    path.moveTo(at(20, 6));
    path.lineTo(at(9, 17));
    path.lineTo(at(4, 12));
    return path;
}

QPainterPath topDiagonalCut(const QRectF& r, double cut, double radius) {
    QPainterPath path;
    path.moveTo(r.left(), r.top() + cut);
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom() - radius);
    path.quadTo(r.right(), r.bottom(), r.right() - radius, r.bottom());
    path.lineTo(r.left() + radius, r.bottom());
    path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - radius);
    path.closeSubpath();
    return path;
}

QPainterPath bottomDiagonalCut(const QRectF& r, double cut) {
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.topRight());
    path.lineTo(r.right(), r.bottom() - cut);
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    return path;
}

QPainterPath trimmedPath(const QPainterPath& path, double fraction) {
    QPainterPath out;
    if (fraction <= 0) return out;
    if (fraction >= 1) return path;
    double remaining = path.length() * fraction;
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        if (poly.isEmpty() || remaining <= 0) break;
        out.moveTo(poly.first());
        for (qsizetype i = 1; i < poly.size() && remaining > 0; ++i) {
            const QLineF seg(poly[i - 1], poly[i]);
            if (seg.length() <= remaining) {
                out.lineTo(poly[i]);
                remaining -= seg.length();
            } else {
                out.lineTo(seg.pointAt(remaining / seg.length()));
                remaining = 0;
            }
        }
    }
    return out;
}

// ---- DoneArrivals

void DoneArrivals::note(const QList<Column>& columns) {
    QHash<QUuid, TaskStatus> fresh;
    for (const Column& column : columns)
        for (const TaskItem& task : column.tasks) fresh.insert(task.id, column.status);
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
        if (it.value() != TaskStatus::done || lastStatus_.isEmpty()) continue;
        const auto before = lastStatus_.constFind(it.key());
        if (before != lastStatus_.cend() && before.value() != TaskStatus::done) arrived_.insert(it.key());
    }
    lastStatus_ = std::move(fresh);
}

bool DoneArrivals::consume(const QUuid& taskId) { return arrived_.remove(taskId); }

// ---- DoneReveal

DoneReveal::DoneReveal(QObject* parent) : QObject(parent) {}

Transition DoneReveal::transitionFor(Flag flag) {
    switch (flag) {
    case band: return Transition::bezier(0.2, 0.8, 0.2, 1, 340ms);
    case title: return Transition::bezier(0.2, 0.8, 0.2, 1, 320ms).delayed(160ms);
    case strike: return Transition::bezier(0.6, 0, 0.2, 1, 300ms).delayed(360ms);
    case card: return Transition::spring(0.5, 0.6).delayed(420ms);
    case check: return Transition::easeOut(260ms).delayed(760ms);
    }
    return Transition::none();
}

void DoneReveal::setAll(double value, bool target) {
    for (size_t i = 0; i < values_.size(); ++i) {
        AnimationDriver::shared().cancel(running_[i]);
        values_[i] = value;
        targets_[i] = target;
    }
    emit changed();
}

void DoneReveal::play(bool reduceMotion) {
    ++generation_;
    if (reduceMotion) {
        setAll(1, true);
        return;
    }
    setAll(0, false);
    stage(generation_);
}

QCoro::Task<void> DoneReveal::stage(quint64 generation) {
    QPointer<DoneReveal> self(this);
    // One frame first, so the reset is drawn before anything moves.
    const bool slept = co_await Clock::system().sleepUnlessCancelled(16ms, CancellationToken());
    (void)slept;
    if (!self || self->generation_ != generation) co_return;
    for (int i = 0; i < 5; ++i) {
        const Flag flag = Flag(i);
        self->targets_[size_t(i)] = true;
        self->running_[size_t(i)] = AnimationDriver::shared().start(transitionFor(flag), self, [self, i](double p) {
            if (!self) return;
            self->values_[size_t(i)] = p;
            emit self->changed();
        });
    }
}

// ---- TaskTickMark

TaskTickMark::TaskTickMark(bool done, double size, QWidget* parent)
    : Themed<QWidget>(parent), done_(done), size_(size), disc_(this, done ? 1 : 0), check_(this, done ? 1 : 0) {
    setFixedSize(sizeHint());
    setAccessibleName(QString());
}

void TaskTickMark::setDone(bool done) {
    if (done_ == done) return;
    done_ = done;
    disc_.animateTo(done ? 1 : 0, Transition::spring(0.22, 0.55));
    const Transition draw = Transition::easeOut(Duration::checkDraw);
    check_.animateTo(done ? 1 : 0, done ? draw.delayed(80ms) : draw);
    update();
}

QSize TaskTickMark::sizeHint() const { return QSize(qCeil(size_), qCeil(size_)); }

void TaskTickMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, QRectF(0, 0, size_, size_), done_, disc_.value(), check_.value());
}

void TaskTickMark::paint(QPainter& p, const QRectF& box, bool done, double disc, double check) {
    if (!done) strokeEllipseInside(p, box, ShellPalette::muted, ringWidth);
    const double size = box.width();
    const double scale = hiddenDiscScale + (1 - hiddenDiscScale) * disc;
    p.save();
    p.setOpacity(p.opacity() * std::clamp(disc, 0.0, 1.0));
    p.translate(box.center());
    p.scale(scale, scale);
    p.translate(-box.center());
    p.setPen(Qt::NoPen);
    p.setBrush(ShellPalette::inkFixed.resolve());
    p.drawEllipse(box);
    p.restore();
    const double checkSide = checkBoxScale * size;
    const QRectF checkBox(box.center().x() - checkSide / 2, box.center().y() - checkSide / 2, checkSide, checkSide);
    p.strokePath(trimmedPath(checkStroke(checkBox), check),
                 QPen(ShellPalette::orange.resolve(), checkWidthScale * size, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// ---- StruckTitle

StruckTitle::StruckTitle(const QString& text, const TextStyle& font, const Color& color, QWidget* parent)
    : Themed<QWidget>(parent), text_(text), font_(font), color_(color), strike_(this, 0) {
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StruckTitle::setStruck(bool struck, std::chrono::milliseconds delay) {
    if (struck_ == struck) return;
    struck_ = struck;
    const Transition t = Transition::bezier(0.6, 0, 0.2, 1, Duration::strike);
    strike_.animateTo(struck ? 1 : 0, struck ? t.delayed(delay) : t);
}

void StruckTitle::showStruck(bool struck) {
    struck_ = struck;
    strike_.set(struck ? 1 : 0);
}

void StruckTitle::setLineLimit(int lines) {
    lineLimit_ = std::max(1, lines);
    linesCache_.clear();
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(lineLimit_ > 1);
    setSizePolicy(policy);
    updateGeometry();
}

QStringList StruckTitle::linesAt(double width) const {
    if (lineLimit_ <= 1) return {text_};
    if (const auto hit = linesCache_.constFind(width); hit != linesCache_.cend()) return *hit;
    QTextLayout layout(text_, font_.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() + 1 == lineLimit_) {
            lines.append(font_.metrics().elidedText(text_.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        lines.append(text_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (lines.isEmpty()) lines.append(QString());
    if (linesCache_.size() >= 8) linesCache_.clear();
    linesCache_.insert(width, lines);
    return lines;
}

QSize StruckTitle::sizeHint() const {
    const int oneLine = qCeil(font_.metrics().height());
    // A wrapping title asks for the lines it needs at its current width.
    const int height = lineLimit_ > 1 && width() > 0 ? heightForWidth(width()) : oneLine;
    return QSize(qCeil(textAdvance(font_, text_)), height);
}

void StruckTitle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (lineLimit_ > 1 && height() != heightForWidth(width())) updateGeometry();
}

int StruckTitle::heightForWidth(int width) const {
    return qCeil(font_.metrics().height() * linesAt(width).size());
}

void StruckTitle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF& metrics = font_.metrics();
    const QStringList lines = linesAt(width());
    const double lineHeight = lineLimit_ > 1 ? metrics.height() : height();
    p.setPen(color_.resolve());
    for (qsizetype i = 0; i < lines.size(); ++i)
        drawTextInRect(p, QRectF(0, i * lineHeight, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, font_, lines[i]);
    const double shown = std::clamp(strike_.value(), 0.0, 1.0);
    if (shown <= 0) return;
    // One strike that runs through the lines in reading order.
    QList<double> widths;
    double total = 0;
    for (const QString& line : lines) {
        widths.append(std::min<double>(textAdvance(font_, line), this->width()));
        total += widths.last();
    }
    double left = total * shown;
    for (qsizetype i = 0; i < lines.size() && left > 0; ++i) {
        const double run = std::min(left, widths[i]);
        paintStrike(p, QRectF(0, i * lineHeight, run, lineHeight), font_);
        left -= run;
    }
}

void StruckTitle::paintStrike(QPainter& p, const QRectF& line, const TextStyle& font) {
    const QFontMetricsF& metrics = font.metrics();
    const double y = line.top() + line.height() / 2.0 + (metrics.ascent() - metrics.descent()) / 2 - metrics.strikeOutPos();
    p.setPen(QPen(ShellPalette::orange.resolve(), metrics.lineWidth()));
    p.drawLine(QPointF(line.left(), y), QPointF(line.right(), y));
}

// ---- TaskClearedLabel

TaskClearedLabel::TaskClearedLabel(QWidget* parent) : KitLabel(u"TASK CLEARED"_s, style, ShellPalette::orange, parent) {}

// ---- TaskDoneCard

const TaskDoneCard::Metrics TaskDoneCard::Metrics::regular{14, 40, 20, 3.2, 22, -0.6, 12, 12, 13, 8, 14, 11};
const TaskDoneCard::Metrics TaskDoneCard::Metrics::compact{10, 30, 15, 2.6, 17, -0.4, 11, 11, 10, 6, 11, 8};

namespace {

constexpr double kCardRadius = 13;
constexpr double kCardBorder = 2;
constexpr double kCardShadow = 4;
constexpr double kHiddenScale = 0.94;
constexpr double kHiddenOffset = -38;
constexpr double kHiddenRotation = -4.3;
constexpr double kRestingRotation = -0.7;
constexpr double kSlack = 24;  // room around the card for its tilt and shadow
constexpr double kTextSpacing = 2;
constexpr double kTitleRowSpacing = 7;
constexpr double kMinimumGap = 8;
constexpr double kReopenRadius = 9;
constexpr double kReopenShadowOpacity = 0.25;
constexpr double kReopenShadow = 2;
constexpr double kTimeOpacity = 0.75;
constexpr TextStyle kDayBadgeFont = TextStyle::inter(9, FontWeight::bold).tracked(1.1);
constexpr QMarginsF kDayBadgePadding(6, 2, 6, 2);
constexpr double kDayBadgeRadius = 4;
constexpr double kReopenIconSpacing = 6;
const QString kReopenSymbol = u"arrow.uturn.backward"_s;

// The Reopen button: it paints nothing itself, the card draws its plate.
class ReopenButton : public QAbstractButton {
public:
    explicit ReopenButton(QWidget* parent) : QAbstractButton(parent) {
        setText(u"Reopen"_s);
        setToolTip(u"Put this task back to do"_s);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace

TaskDoneCard::TaskDoneCard(std::optional<QDateTime> completedAt, bool compact, DoneReveal* reveal, QWidget* parent)
    : Themed<QWidget>(parent), completedAt_(std::move(completedAt)), m_(compact ? Metrics::compact : Metrics::regular),
      reveal_(reveal), reopen_(new ReopenButton(this)) {
    connect(reopen_, &QAbstractButton::clicked, this, &TaskDoneCard::reopenRequested);
    if (reveal_) connect(reveal_, &DoneReveal::changed, this, qOverload<>(&QWidget::update));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const double title = QFontMetricsF(TextStyle::inter(m_.titleSize, FontWeight::bold).font()).height();
    const double time = QFontMetricsF(TextStyle::inter(m_.timeSize, FontWeight::semibold).font()).height();
    const double content = std::max(m_.badge, title + (completedAt_ ? kTextSpacing + time : 0));
    setMinimumHeight(qCeil(content + 2 * m_.verticalPadding + kCardShadow + 2 * kSlack));
}

std::optional<QString> TaskDoneCard::completionDayLabel(const std::optional<QDateTime>& completedAt, const QDateTime& now,
                                                        const QTimeZone& zone, const QLocale& locale) {
    if (!completedAt) return std::nullopt;
    const QDate day = completedAt->toTimeZone(zone).date();
    const QDate today = now.toTimeZone(zone).date();
    if (day == today) return u"Today"_s;
    if (day == today.addDays(-1)) return u"Yesterday"_s;
    return locale.toString(day, u"MMM d"_s);
}

QRectF TaskDoneCard::cardRect() const {
    return QRectF(kSlack, kSlack, width() - 2 * kSlack - kCardShadow, height() - 2 * kSlack - kCardShadow);
}

void TaskDoneCard::paintEvent(QPaintEvent*) {
    const double cardShown = reveal_ ? reveal_->progress(DoneReveal::card) : 1.0;
    const double checkShown = reveal_ ? reveal_->progress(DoneReveal::check) : 1.0;
    const QRectF card = cardRect();
    const Color ink = ShellPalette::inkFixed, paper = ShellPalette::paperFixed;

    // The card and its shadow are drawn as one picture, then placed with the reveal's motion.
    const qreal dpr = devicePixelRatioF();
    QPixmap layer(size() * dpr);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    const CornerRadii radii = CornerRadii::all(kCardRadius);
    paintSolidShadow(p, continuousRoundedRect(card, radii), SolidShadow{ink, kCardShadow});
    fillRoundedRect(p, card, radii, ShellPalette::orange);
    strokeRoundedRectInside(p, card, radii, ink, kCardBorder);

    const QRectF inner = card.adjusted(m_.horizontalPadding, m_.verticalPadding, -m_.horizontalPadding, -m_.verticalPadding);
    double x = inner.left();
    const double midY = inner.center().y();
    // Check badge.
    const QRectF badge(x, midY - m_.badge / 2, m_.badge, m_.badge);
    p.setPen(Qt::NoPen);
    p.setBrush(ink.resolve());
    p.drawEllipse(badge);
    const QRectF checkBox(badge.center().x() - m_.checkBox / 2, badge.center().y() - m_.checkBox / 2, m_.checkBox, m_.checkBox);
    p.strokePath(trimmedPath(checkStroke(checkBox), std::clamp(checkShown, 0.0, 1.0)),
                 QPen(ShellPalette::orange.resolve(), m_.checkWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    x += m_.badge + m_.spacing;

    // Title, day badge and completion time.
    const TextStyle titleFont = TextStyle::inter(m_.titleSize, FontWeight::bold).tracked(m_.titleTracking);
    const TextStyle timeFont = TextStyle::inter(m_.timeSize, FontWeight::semibold);
    const double titleH = QFontMetricsF(titleFont.font()).height();
    const double timeH = QFontMetricsF(timeFont.font()).height();
    const double textTop = midY - (titleH + (completedAt_ ? kTextSpacing + timeH : 0)) / 2;
    p.setPen(ink.resolve());
    drawTextInRect(p, QRectF(x, textTop, textAdvance(titleFont, u"Done"_s) + 1, titleH), Qt::AlignLeft | Qt::AlignVCenter,
                   titleFont, u"Done"_s);
    const QDateTime now = Clock::system().now();
    if (const auto day = completionDayLabel(completedAt_, now, QTimeZone::systemTimeZone())) {
        const QString text = day->toUpper();
        const double dx = x + textAdvance(titleFont, u"Done"_s) + kTitleRowSpacing;
        const double bh = QFontMetricsF(kDayBadgeFont.font()).height() + kDayBadgePadding.top() + kDayBadgePadding.bottom();
        const QRectF dayBox(dx, textTop + (titleH - bh) / 2,
                            textAdvance(kDayBadgeFont, text) + kDayBadgePadding.left() + kDayBadgePadding.right(), bh);
        fillRoundedRect(p, dayBox, CornerRadii::all(kDayBadgeRadius), ink);
        p.setPen(paper.resolve());
        drawTextInRect(p, dayBox, Qt::AlignCenter, kDayBadgeFont, text);
    }
    if (completedAt_) {
        const QString time = u"Completed at "_s + QLocale().toString(completedAt_->toLocalTime().time(), QLocale::ShortFormat);
        p.setPen(ink.opacity(kTimeOpacity).resolve());
        drawTextInRect(p, QRectF(x, textTop + titleH + kTextSpacing, inner.right() - x, timeH), Qt::AlignLeft | Qt::AlignVCenter,
                       timeFont, time);
    }

    // The Reopen button's plate with its own hard shadow.
    const TextStyle reopenFont = TextStyle::inter(m_.reopenSize, FontWeight::bold);
    const double iconSide = Symbols::sideFor(m_.reopenSize);
    const double labelW = iconSide + kReopenIconSpacing + textAdvance(reopenFont, u"Reopen"_s);
    const double plateW = labelW + 2 * m_.reopenHorizontal;
    const double plateH = std::max(iconSide, QFontMetricsF(reopenFont.font()).height()) + 2 * m_.reopenVertical;
    const QRectF plate(inner.right() - plateW - kReopenShadow, midY - plateH / 2, plateW, plateH);
    const CornerRadii plateRadii = CornerRadii::all(kReopenRadius);
    paintSolidShadow(p, continuousRoundedRect(plate, plateRadii),
                     SolidShadow{Color::fixed(primitive::black).opacity(kReopenShadowOpacity), kReopenShadow});
    fillRoundedRect(p, plate, plateRadii, ink);
    const QRectF label = plate.adjusted(m_.reopenHorizontal, 0, -m_.reopenHorizontal, 0);
    Symbols::paint(p, QRectF(label.left(), label.center().y() - iconSide / 2, iconSide, iconSide), kReopenSymbol, paper.resolve(),
                   FontWeight::bold);
    p.setPen(paper.resolve());
    drawTextInRect(p, label.adjusted(iconSide + kReopenIconSpacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, reopenFont,
                   u"Reopen"_s);
    p.end();
    reopen_->setGeometry(plate.toAlignedRect());

    QPainter out(this);
    out.setRenderHint(QPainter::SmoothPixmapTransform);
    out.setOpacity(std::clamp(cardShown, 0.0, 1.0));
    const QPointF centre = card.center();
    out.translate(centre.x(), centre.y() + kHiddenOffset * (1 - cardShown));
    out.rotate(kRestingRotation + kHiddenRotation * (1 - cardShown));
    const double scale = kHiddenScale + (1 - kHiddenScale) * cardShown;
    out.scale(scale, scale);
    out.translate(-centre);
    out.drawPixmap(0, 0, layer);
}

// ---- finishAfterTick

QCoro::Task<void> finishAfterTick(std::function<void(bool)> setTicking, std::function<QCoro::Task<void>()> action, Clock& clock) {
    co_await clock.sleepUnlessCancelled(700ms, CancellationToken());
    if (action) co_await action();
    co_await clock.sleepUnlessCancelled(4000ms, CancellationToken());
    if (setTicking) setTicking(false);
}

}  // namespace velmora
