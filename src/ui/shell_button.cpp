#include "ui/shell_button.h"

#include <QPainter>
#include <QtMath>

#include "ui/palette.h"
#include "ui/symbols.h"
#include "ui/tokens.h"

namespace velmora {

namespace {
constexpr TextStyle kSmallLabel = ShellFont::caption.weighted(FontWeight::semibold);
constexpr TextStyle kRegularLabel = ShellFont::callout.weighted(FontWeight::semibold);
constexpr double kPressedOpacity = 0.8;
constexpr double kHoverOpacity = 0.88;
}  // namespace

CornerRadii ShellButtonStyle::radii() const {
    switch (corners) {
    case Corners::all: return CornerRadii::all(radius);
    case Corners::leading: return CornerRadii::leading(radius);
    case Corners::trailing: return CornerRadii::trailing(radius);
    }
    return CornerRadii::all(radius);
}

const ShellButtonMetrics& ShellButtonMetrics::forSize(ControlSize size) {
    static const ShellButtonMetrics small{22, 22, 8, kSmallLabel};
    static const ShellButtonMetrics regular{28, 28, 10, kRegularLabel};
    static const ShellButtonMetrics large{32, 32, 10, kRegularLabel};
    switch (size) {
    case ControlSize::mini:
    case ControlSize::small: return small;
    case ControlSize::regular: return regular;
    case ControlSize::large:
    case ControlSize::extraLarge: return large;
    }
    return regular;
}

const ShellButtonLook ShellButtonLook::primary{ShellPalette::paper,
                                               ShellPalette::paper,
                                               ShellPalette::ink,
                                               ShellPalette::ink.opacity(kHoverOpacity),
                                               ShellPalette::ink.opacity(kPressedOpacity),
                                               ShellPalette::clear};
const ShellButtonLook ShellButtonLook::outline{ShellPalette::ink,  ShellPalette::ink,  ShellPalette::surface,
                                               ShellPalette::wash, ShellPalette::wash, ShellPalette::line,
                                               Stroke::hairline};
const ShellButtonLook ShellButtonLook::ghost{ShellPalette::muted, ShellPalette::ink,  ShellPalette::clear,
                                             ShellPalette::wash,  ShellPalette::wash, ShellPalette::clear};

const ShellButtonLook& ShellButtonLook::forKind(ShellButtonStyle::Kind kind) {
    switch (kind) {
    case ShellButtonStyle::Kind::primary: return primary;
    case ShellButtonStyle::Kind::outline: return outline;
    case ShellButtonStyle::Kind::ghost: return ghost;
    }
    return primary;
}

double ShellLabelStyle::width(const QString& title, const QString& symbol, const TextStyle& font) {
    double w = title.isEmpty() ? 0 : textAdvance(font, title);
    if (!symbol.isEmpty()) w += Symbols::sideFor(iconSize) + (title.isEmpty() ? 0 : spacing);
    return w;
}

void ShellLabelStyle::paint(QPainter& painter, const QRectF& box, const QString& title, const QString& symbol,
                            const TextStyle& font, const QColor& color) {
    const double w = width(title, symbol, font);
    double x = box.center().x() - w / 2;
    if (!symbol.isEmpty()) {
        const double side = Symbols::sideFor(iconSize);
        Symbols::paint(painter, QRectF(x, box.center().y() - side / 2, side, side), symbol, color, iconWeight);
        x += side + spacing;
    }
    if (!title.isEmpty()) {
        painter.setPen(color);
        drawTextInRect(painter, QRectF(x, box.top(), box.right() - x, box.height()), Qt::AlignLeft | Qt::AlignVCenter, font,
                       title);
    }
}

ShellButton::ShellButton(const QString& title, const QString& symbol, const ShellButtonStyle& style, QWidget* parent)
    : Themed<QAbstractButton>(parent), style_(style), symbol_(symbol) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(title);
}

void ShellButton::setControlSize(ControlSize size) {
    size_ = size;
    updateGeometry();
    update();
}

void ShellButton::setSymbol(const QString& symbol) {
    symbol_ = symbol;
    updateGeometry();
    update();
}

void ShellButton::setSymbolLook(double size, FontWeight weight) {
    symbolLook_ = std::pair{size, weight};
    updateGeometry();
    update();
}

void ShellButton::setLeadingRule(const Color& color) {
    leadingRule_ = color;
    update();
}

QSize ShellButton::sizeHint() const {
    const ShellButtonMetrics& m = ShellButtonMetrics::forSize(size_);
    const double label = symbolLook_ && text().isEmpty() ? Symbols::sideFor(symbolLook_->first)
                                                          : ShellLabelStyle::width(text(), symbol_, m.label);
    const double width = style_.iconOnly ? std::max(m.iconOnlyMinWidth, label) : label + 2 * m.sidePadding;
    return QSize(qCeil(width), qCeil(m.height));
}

ShellButton::Resolved ShellButton::resolve(const ShellButtonStyle& style, bool hovered, bool pressed, bool enabled) {
    const ShellButtonLook& look = ShellButtonLook::forKind(style.kind);
    const Color& fill = pressed ? look.fillPressed : hovered ? look.fillHover : look.fill;
    const Color& text = hovered || pressed ? look.textHover : look.text;
    return {fill, text, enabled ? 1.0 : Opacity::disabled};
}

bool ShellButton::hitButton(const QPoint& pos) const {
    return continuousRoundedRect(QRectF(rect()), style_.radii()).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void ShellButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ShellButtonMetrics& m = ShellButtonMetrics::forSize(size_);
    const ShellButtonLook& look = ShellButtonLook::forKind(style_.kind);
    const Resolved r = resolve(style_, state_.hovered(), state_.pressed(), isEnabled());
    p.setOpacity(r.opacity);
    const QRectF body = QRectF(rect());
    fillRoundedRect(p, body, style_.radii(), r.fill);
    strokeRoundedRectInside(p, body, style_.radii(), look.border, look.borderWidth);
    if (leadingRule_) p.fillRect(QRectF(0, 0, Stroke::hairline, height()), leadingRule_->resolve());
    const QRectF content = style_.iconOnly ? body : body.adjusted(m.sidePadding, 0, -m.sidePadding, 0);
    if (symbolLook_ && text().isEmpty()) {
        const double side = Symbols::sideFor(symbolLook_->first);
        Symbols::paint(p, QRectF(content.center().x() - side / 2, content.center().y() - side / 2, side, side), symbol_,
                       r.text.resolve(), symbolLook_->second);
        return;
    }
    ShellLabelStyle::paint(p, content, text(), symbol_, m.label, r.text.resolve());
}

}  // namespace velmora
