#include "app/auth_backdrop.h"

#include "platform/app_fonts.h"
#include "platform/theme_service.h"
#include "ui/dotted_paper.h"
#include "ui/palette.h"
#include "ui/theme.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

namespace velmora {

namespace {
using Accent = AuthBackdrop::Accent;
using Plane = AuthBackdrop::Plane;
using Skin = AuthBackdrop::BlockSkin;

// clang-format off
const std::array<AuthBackdrop::BlockSpec, 7> kBlocks{{
    {0, "Weekly with the team", "09:30 · 45 min", Accent::violet, Plane::far, Skin::ink, 178, false, false, 0.155, 0.17, -22, 11, 0, -1.2, -0.4},
    {1, "Deep work", "11:00 · 2 h", Accent::cobalt, Plane::far, Skin::ink, 148, false, false, 0.845, 0.23, 18, 13, 1.4, 1, 0.2},
    {2, "Look over the quote", "16:00 · 30 min", Accent::amber, Plane::far, Skin::paper, 178, false, false, 0.245, 0.85, -16, 12, 2.6, 0, 0},
    {3, "Call with a client", "14:00 · 1 h", Accent::coral, Plane::mid, Skin::ink, 178, true, true, 0.185, 0.45, -14, 9, 0.6, -0.6, 0.3},
    {4, "Write the project brief", "Tomorrow · 09:00", Accent::amber, Plane::mid, Skin::ink, 214, false, false, 0.825, 0.74, 16, 10.5, 2, 0.8, -0.2},
    {5, "Focus, and nothing else", "Now · 50 min", Accent::cobalt, Plane::near, Skin::ink, 178, false, false, 0.215, 0.68, -10, 7.5, 1.1, 0.5, -0.3},
    {6, "1:1 with a teammate", "17:30 · 30 min", Accent::violet, Plane::near, Skin::paper, 178, false, false, 0.8, 0.55, 14, 8.5, 3, -0.7, 0.1},
}};
const std::array<AuthBackdrop::ChipSpec, 2> kChips{{
    {0, "3 tasks today", Skin::paper, 0.3, 0.26, -12, 8, 0.3},
    {1, "Planned", Skin::ink, 0.745, 0.845, -9, 9.5, 1.7},
}};
const std::array<AuthBackdrop::MarkSpec, 3> kMarks{{
    {0, Accent::cobalt, 0.31, 0.7, 5, 0},
    {1, Accent::violet, 0.71, 0.33, 6.5, 1.2},
    {2, Accent::amber, 0.44, 0.12, 7.5, 2.4},
}};
// clang-format on

constexpr double kNowLineSwing = 130;
constexpr double kNowLineDuration = 26;

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

// A blurred shadow as stacked translucent copies of the rounded shape, each a little larger.
void drawSoftShadow(QPainter& p, const QRectF& rect, double radius, double dy, double blur, const QColor& color) {
    constexpr int layers = 8;
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = layers; i >= 1; --i) {
        const double grow = blur * i / layers;
        p.setBrush(withAlpha(color, color.alphaF() * 1.8 / layers));
        p.drawRoundedRect(rect.adjusted(-grow / 2, -grow / 2 + dy, grow / 2, grow / 2 + dy), radius + grow / 2, radius + grow / 2);
    }
    p.restore();
}

// The wrapped height of a text in a width, with the lines it breaks into.
double wrappedHeight(const QString& text, const QFont& font, double width) {
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap, text).height();
}

void drawTick(QPainter& p, const QPointF& origin) {
    QPainterPath path;
    path.moveTo(origin + QPointF(3, 8));
    path.lineTo(origin + QPointF(7, 12));
    path.lineTo(origin + QPointF(12, 4));
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xFF, 0xC2, 0x3C), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.restore();
}
}  // namespace

const std::array<AuthBackdrop::BlockSpec, 7>& AuthBackdrop::blocks() { return kBlocks; }
const std::array<AuthBackdrop::ChipSpec, 2>& AuthBackdrop::chips() { return kChips; }
const std::array<AuthBackdrop::MarkSpec, 3>& AuthBackdrop::marks() { return kMarks; }

AuthBackdrop::PlaneLook AuthBackdrop::look(Plane plane) {
    switch (plane) {
    case Plane::far: return {0.86, 0.5, 1.2};
    case Plane::mid: return {0.95, 0.82, 0};
    case Plane::near: return {1.0, 1.0, 0};
    }
    return {1, 1, 0};
}

QColor AuthBackdrop::accentColor(Accent accent) {
    switch (accent) {
    case Accent::cobalt: return ShellPalette::blue.resolve();
    case Accent::violet: return ShellPalette::violet.resolve();
    case Accent::amber: return ShellPalette::orange.resolve();
    case Accent::coral: return ShellPalette::coral.resolve();
    }
    return ShellPalette::blue.resolve();
}

AuthBackdrop::AuthBackdrop(QWidget* parent, Clock& clock) : QWidget(parent), clock_(clock) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    connect(&Theme::shared(), &Theme::reduceMotionChanged, this, [this] {
        updateTimer();
        update();
    });
    connect(&Theme::shared(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

bool AuthBackdrop::reduceMotion() const { return reduceMotionOverride_.value_or(ThemeService::shared().reduceMotion()); }

void AuthBackdrop::setReduceMotion(bool reduce) {
    reduceMotionOverride_ = reduce;
    updateTimer();
    update();
}

double AuthBackdrop::drift(double elapsed, double duration, double delay, bool reduceMotion) {
    if (reduceMotion) return 1;
    if (duration <= 0 || elapsed <= delay) return 0;
    static const QEasingCurve easeInOut = [] {
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return curve;
    }();
    const double swings = (elapsed - delay) / duration;
    const double whole = std::floor(swings);
    const double eased = easeInOut.valueForProgress(swings - whole);
    return std::fmod(whole, 2.0) == 0 ? eased : 1 - eased;
}

AuthBackdrop::Placement AuthBackdrop::blockPlacement(const BlockSpec& block, double drift, const QSizeF& area) {
    return {QPointF(block.x * area.width(), block.y * area.height() + block.travel * drift),
            block.tiltFrom + (block.tiltTo - block.tiltFrom) * drift, look(block.plane).opacity};
}

AuthBackdrop::Placement AuthBackdrop::chipPlacement(const ChipSpec& chip, double drift, const QSizeF& area) {
    return {QPointF(chip.x * area.width(), chip.y * area.height() + chip.travel * drift), 0, 1};
}

AuthBackdrop::Placement AuthBackdrop::markPlacement(const MarkSpec& mark, double drift, const QSizeF& area) {
    return {QPointF(mark.x * area.width(), mark.y * area.height()), 0, 0.45 + 0.55 * drift};
}

double AuthBackdrop::nowLineY(double drift, const QSizeF& area) {
    return 0.34 * area.height() - kNowLineSwing + 2 * kNowLineSwing * drift;
}

void AuthBackdrop::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!adrift_) {
        adrift_ = true;
        startedAt_ = clock_.monotonicNow();
    }
    updateTimer();
}

void AuthBackdrop::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    AnimationDriver::shared().cancel(frames_);
}

AuthBackdrop::~AuthBackdrop() { AnimationDriver::shared().cancel(frames_); }

void AuthBackdrop::updateTimer() {
    AnimationDriver& driver = AnimationDriver::shared();
    driver.cancel(frames_);
    if (isVisible() && adrift_ && !reduceMotion()) frames_ = driver.startFrames(this, [this] { update(); });
}

double AuthBackdrop::elapsedSeconds() const {
    if (!adrift_) return 0;
    return double((clock_.monotonicNow() - startedAt_).count()) / 1000.0;
}

QPixmap AuthBackdrop::cardPixmap(const BlockSpec& block, bool dark) const {
    const ColorScheme scheme = dark ? ColorScheme::dark : ColorScheme::light;
    const QFont titleFont = interFont(12, QFont::DemiBold);
    const QFont timeFont = interFont(10, QFont::Medium);
    const double width = block.width;
    const double titleWidth = width - 22 - 6 - 7;
    const QString title = QString::fromUtf8(block.title);
    const QString time = QString::fromUtf8(block.time);
    const double titleHeight = wrappedHeight(title, titleFont, titleWidth);
    const double timeHeight = std::max(QFontMetricsF(timeFont).height(), block.done ? 15.0 : 0.0);
    const double height = 9 + titleHeight + 6 + (block.tall ? 18 : 0) + timeHeight + 9;

    const bool paperSkin = block.skin == Skin::paper;
    const double shadowBlur = paperSkin ? 10 : 12;
    const double shadowDy = paperSkin ? 8 : 10;
    const double margin = shadowBlur + shadowDy;
    const qreal dpr = devicePixelRatioF();
    QPixmap pixmap(QSize(int(std::ceil((width + 2 * margin) * dpr)), int(std::ceil((height + 2 * margin) * dpr))));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card(margin, margin, width, height);
    drawSoftShadow(p, card, 13, shadowDy, shadowBlur, QColor(0, 0, 0, paperSkin ? 18 : 41));
    p.setPen(Qt::NoPen);
    p.setBrush(paperSkin ? ShellPalette::surface.resolve(scheme) : ShellPalette::ink.resolve(scheme));
    p.drawRoundedRect(card, 13, 13);
    if (paperSkin) {
        p.setPen(QPen(ShellPalette::line.resolve(scheme), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card.adjusted(0.75, 0.75, -0.75, -0.75), 12.25, 12.25);
    }
    const QColor titleColor = paperSkin ? ShellPalette::ink.resolve(scheme) : ShellPalette::paper.resolve(scheme);
    const QColor timeColor = paperSkin ? ShellPalette::muted.resolve(scheme) : ShellPalette::paper.opacity(0.55).resolve(scheme);

    const QPointF content = card.topLeft() + QPointF(11, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(accentColor(block.accent));
    p.drawEllipse(QRectF(content + QPointF(0, 4), QSizeF(6, 6)));
    p.setFont(titleFont);
    p.setPen(titleColor);
    p.drawText(QRectF(content + QPointF(13, 0), QSizeF(titleWidth, titleHeight)), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
               title);
    const double rowTop = content.y() + titleHeight + 6 + (block.tall ? 18 : 0);
    p.setFont(timeFont);
    p.setPen(timeColor);
    p.drawText(QRectF(content.x(), rowTop, width - 22, timeHeight), Qt::AlignLeft | Qt::AlignBottom, time);
    if (block.done) drawTick(p, QPointF(card.right() - 11 - 15, rowTop + timeHeight - 15));
    p.end();
    return pixmap;
}

QPixmap AuthBackdrop::chipPixmap(const ChipSpec& chip, bool dark) const {
    const ColorScheme scheme = dark ? ColorScheme::dark : ColorScheme::light;
    const QFont font = interFont(11, QFont::DemiBold);
    const QString text = QString::fromUtf8(chip.text);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text) + 22, metrics.height() + 14);
    const qreal dpr = devicePixelRatioF();
    QPixmap pixmap(QSize(int(std::ceil((size.width() + 4) * dpr)), int(std::ceil((size.height() + 4) * dpr))));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const bool paperSkin = chip.skin == Skin::paper;
    const QRectF body(0, 0, size.width(), size.height());
    p.setPen(Qt::NoPen);
    p.setBrush(paperSkin ? solidShadowInk.resolve(scheme) : QColor(0, 0, 0, 89));
    p.drawRoundedRect(body.translated(3, 3), 9, 9);
    p.setBrush(paperSkin ? ShellPalette::surface.resolve(scheme) : ShellPalette::ink.resolve(scheme));
    p.drawRoundedRect(body, 9, 9);
    p.setPen(QPen(ShellPalette::ink.resolve(scheme), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body.adjusted(0.75, 0.75, -0.75, -0.75), 8.25, 8.25);
    p.setFont(font);
    p.setPen(paperSkin ? ShellPalette::ink.resolve(scheme) : ShellPalette::paper.resolve(scheme));
    p.drawText(body, Qt::AlignCenter, text);
    p.end();
    return pixmap;
}

void AuthBackdrop::ensureCache(bool dark) {
    if (!cache_.cards.empty() && cache_.dark == dark && cache_.pixelRatio == devicePixelRatioF()) return;
    cache_ = Cache{dark, devicePixelRatioF(), {}, {}};
    for (const BlockSpec& block : kBlocks) {
        QPixmap card = cardPixmap(block, dark);
        if (look(block.plane).blurRadius > 0) {
            // A light blur for the far plane: down and back up with smooth scaling.
            const QSize full = card.size();
            card = card.scaled(full / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            card.setDevicePixelRatio(cache_.pixelRatio);
        }
        cache_.cards.push_back(card);
    }
    for (const ChipSpec& chip : kChips) cache_.chips.push_back(chipPixmap(chip, dark));
}

void AuthBackdrop::paintEvent(QPaintEvent*) {
    const bool dark = Theme::currentScheme() == ColorScheme::dark;
    const ColorScheme scheme = Theme::currentScheme();
    const bool still = reduceMotion();
    const double elapsed = elapsedSeconds();
    const QSizeF area = size();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    p.fillRect(rect(), ShellPalette::paper.resolve(scheme));
    DottedPaper::paint(p, area, 22, ShellPalette::hairline.resolve(scheme));

    // The week grid, as one faint layer.
    p.save();
    p.setOpacity(0.32);
    const QColor line = ShellPalette::line.resolve(scheme);
    for (int k = 1; k <= 6; ++k) p.fillRect(QRectF(area.width() * k / 7, 0, 1, area.height()), line);
    for (int k = 1; k <= 11; ++k) p.fillRect(QRectF(0, area.height() * k / 12, area.width(), 1), withAlpha(line, 0.55));
    p.restore();

    ensureCache(dark);
    for (const BlockSpec& block : kBlocks) {
        const PlaneLook planeLook = look(block.plane);
        const Placement at = blockPlacement(block, drift(elapsed, block.duration, block.delay, still), area);
        const QPixmap& card = cache_.cards[size_t(block.id)];
        const QSizeF logical = card.deviceIndependentSize();
        p.save();
        p.translate(at.centre);
        p.rotate(at.rotation);
        p.scale(planeLook.scale, planeLook.scale);
        p.setOpacity(at.opacity);
        p.drawPixmap(QPointF(-logical.width() / 2, -logical.height() / 2), card);
        p.restore();
    }
    for (const ChipSpec& chip : kChips) {
        const Placement at = chipPlacement(chip, drift(elapsed, chip.duration, chip.delay, still), area);
        const QPixmap& pixmap = cache_.chips[size_t(chip.id)];
        const QSizeF logical = pixmap.deviceIndependentSize();
        p.drawPixmap(at.centre - QPointF(logical.width() / 2, logical.height() / 2), pixmap);
    }
    const QFont markFont = interFont(15, QFont::Bold);
    p.setFont(markFont);
    for (const MarkSpec& mark : kMarks) {
        const Placement at = markPlacement(mark, drift(elapsed, mark.duration, mark.delay, still), area);
        p.save();
        p.setOpacity(at.opacity);
        p.setPen(accentColor(mark.accent));
        p.drawText(QRectF(at.centre - QPointF(20, 20), QSizeF(40, 40)), Qt::AlignCenter, QStringLiteral("+"));
        p.restore();
    }
    const double y = nowLineY(drift(elapsed, kNowLineDuration, 0, still), area);
    p.fillRect(QRectF(0, y - 0.75, area.width(), 1.5), ShellPalette::coral.resolve());
    p.setPen(Qt::NoPen);
    p.setBrush(ShellPalette::coral.resolve());
    p.drawEllipse(QRectF(60, y - 5, 10, 10));
}

}  // namespace velmora
