#include "app/sign_in_controls.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/tokens.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
WebLink::Opener& linkOpener() {
    static WebLink::Opener opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return opener;
}

constexpr TextStyle kButtonFont = TextStyle::inter(13, FontWeight::semibold);
constexpr Color kShadowInk = Color::fixed(primitive::black);
constexpr double kFocusRingOpacity = 0.6;
constexpr double kFocusRingWidth = 2;
constexpr double kFieldRingOpacity = 0.16;
}  // namespace

// ---- InkButton

const InkButtonStyle InkButtonStyle::primary{
    .fill = ShellPalette::ink,
    .text = ShellPalette::paper,
    .border = ShellPalette::clear,
    .pressedDrop = 2,
    .font = kButtonFont,
    .shadow = {.restOffset = 3, .pressedOffset = 1, .restOpacity = 0.35, .pressedOpacity = 0.22},
    .disabledOpacity = 0.3,
    .spinner = ShellPalette::paper,
};

const InkButtonStyle InkButtonStyle::outline{
    .fill = ShellPalette::surface,
    .text = ShellPalette::ink,
    .border = ShellPalette::ink.opacity(0.22),
    .borderWidth = 1,
    .pressedDrop = 1,
    .font = kButtonFont,
    .shadow = {.restOffset = 2, .pressedOffset = 1, .restOpacity = 0.16, .pressedOpacity = 0.10},
    .disabledOpacity = 0.4,
    .spinner = ShellPalette::muted,
};

InkButton::InkButton(const InkButtonStyle& style, const QString& text, QWidget* parent)
    : Themed<QAbstractButton>(parent), style_(style), spinner_(new Spinner(this)) {
    setText(text);
    setFont(style_.font.font());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    spinner_->setColor(style_.spinner);
    spinner_->hide();
}

void InkButton::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    spinner_->setVisible(busy);
    if (mark_) mark_->setVisible(!busy);
    placeChildren();
    update();
}

void InkButton::setLeadingMark(QWidget* mark) {
    mark_ = mark;
    mark_->setParent(this);
    mark_->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark_->setVisible(!busy_);
    placeChildren();
}

QSize InkButton::sizeHint() const {
    const double label = textAdvance(style_.font, text());
    return {qCeil(label + 2 * style_.sidePadding), qCeil(style_.height + style_.shadowRoom)};
}

void InkButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    placeChildren();
}

void InkButton::placeChildren() {
    const double bodyHeight = height() - style_.shadowRoom;
    if (isPrimary()) {
        spinner_->move(qRound((width() - spinner_->width()) / 2.0), qRound((bodyHeight - spinner_->height()) / 2));
        return;
    }
    const double textWidth = textAdvance(style_.font, text());
    const double left = (width() - (style_.markSide + style_.markSpacing + textWidth)) / 2;
    spinner_->move(qRound(left), qRound((bodyHeight - spinner_->height()) / 2));
    if (mark_) mark_->move(qRound(left), qRound((bodyHeight - mark_->height()) / 2));
}

void InkButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const bool pressed = state_.pressed();
    p.setOpacity(enabled ? 1.0 : style_.disabledOpacity);

    const double drop = pressed ? style_.pressedDrop : 0;
    const QRectF body(0.5, 0.5 + drop, width() - 1, height() - style_.shadowRoom - 1);
    const CornerRadii radii = CornerRadii::all(style_.radius);
    // A hard shadow straight down, its lower edge fixed below the resting button.
    if (enabled) {
        const double offset = pressed ? style_.shadow.pressedOffset : style_.shadow.restOffset;
        const double opacity = pressed ? style_.shadow.pressedOpacity : style_.shadow.restOpacity;
        fillRoundedRect(p, body.translated(0, offset), radii, kShadowInk.opacity(opacity));
    }
    fillRoundedRect(p, body, radii, style_.fill);
    strokeRoundedRectInside(p, body, radii, style_.border, style_.borderWidth);
    if (hasFocus()) strokeRoundedRectInside(p, body, radii, ShellPalette::focusRing.opacity(kFocusRingOpacity), kFocusRingWidth);

    if (isPrimary() && busy_) return;  // the spinner stands in for the label
    p.setPen(style_.text.resolve());
    if (isPrimary()) {
        drawTextInRect(p, body, Qt::AlignCenter, style_.font, text());
    } else {
        const double textWidth = textAdvance(style_.font, text());
        const double left = (width() - (style_.markSide + style_.markSpacing + textWidth)) / 2 + style_.markSide +
                            style_.markSpacing;
        drawTextInRect(p, QRectF(left, body.top(), textWidth + 2, body.height()), Qt::AlignVCenter | Qt::AlignLeft,
                       style_.font, text());
    }
}

// ---- InkFieldBox

const InkFieldStyle InkFieldStyle::regular{
    .fill = ShellPalette::surface,
    .border = ShellPalette::line,
    .focusBorder = ShellPalette::focusRing,
    .focusRing = ShellPalette::focusRing.opacity(kFieldRingOpacity),
    .text = ShellPalette::ink,
    .placeholder = ShellPalette::muted,
    .font = ShellFont::body,
};

InkFieldBox::InkFieldBox(QLineEdit* field, QWidget* parent, const InkFieldStyle& style)
    : Themed<QWidget>(parent), style_(style), field_(field) {
    auto* layout = new QHBoxLayout(this);
    // The focus ring lies outside the box, then the padding inside it.
    const int ring = qRound(style_.ringWidth);
    layout->setContentsMargins(ring + qRound(style_.horizontalPadding), ring + qRound(style_.verticalPadding),
                               ring + qRound(style_.horizontalPadding), ring + qRound(style_.verticalPadding));
    layout->addWidget(field);
    field->setFrame(false);
    field->setFont(style_.font.font());
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    field->installEventFilter(this);
    paletteChanged();
}

void InkFieldBox::paletteChanged() {
    QPalette pal = field_->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, style_.text.resolve());
    pal.setColor(QPalette::PlaceholderText, style_.placeholder.resolve());
    field_->setPalette(pal);
}

bool InkFieldBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        focused_ = event->type() == QEvent::FocusIn;
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void InkFieldBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect());
    const QRectF box = outer.adjusted(style_.ringWidth, style_.ringWidth, -style_.ringWidth, -style_.ringWidth);
    const CornerRadii radii = CornerRadii::all(style_.radius);
    if (focused_) strokeRoundedRectInside(p, outer, CornerRadii::all(style_.radius + style_.ringWidth), style_.focusRing,
                                          style_.ringWidth);
    fillRoundedRect(p, box, radii, style_.fill);
    strokeRoundedRectInside(p, box, radii, focused_ ? style_.focusBorder : style_.border, Stroke::hairline);
}

// ---- AuthFieldLabel

AuthFieldLabel::AuthFieldLabel(const QString& text, QWidget* parent) : KitLabel(text.toUpper(), style, ShellPalette::muted, parent) {}

// ---- WebLink

WebLink::WebLink(const QString& title, QUrl url, const Color& color, const TextStyle& font, QWidget* parent)
    : Themed<QAbstractButton>(parent), url_(std::move(url)), color_(color) {
    setText(title);
    setFont(font.font());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (url_.isValid()) linkOpener()(url_);
    });
}

void WebLink::setOpener(Opener opener) { linkOpener() = std::move(opener); }

QSize WebLink::sizeHint() const {
    const QFontMetricsF metrics(font());
    return {qCeil(metrics.horizontalAdvance(text())) + 2, qCeil(metrics.height()) + 2};
}

void WebLink::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(color_.resolve());
    const QFontMetricsF metrics(font());
    p.drawText(QPointF(1, metrics.ascent() + 1), text());
    if (state_.hovered()) {
        p.setPen(QPen(ShellPalette::orange.resolve(), Stroke::hairline));
        const double y = metrics.ascent() + 1 + metrics.underlinePos();
        p.drawLine(QPointF(1, y), QPointF(1 + metrics.horizontalAdvance(text()), y));
    }
}

// ---- GoogleMark

GoogleMark::GoogleMark(int size, QWidget* parent) : QWidget(parent) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GoogleMark::paintEvent(QPaintEvent*) {
    // The four-colour G, drawn rather than loaded so it stays sharp at any pixel ratio. Its
    // colours are the other company's, fixed in both appearances.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = width();
    const double stroke = s * 0.2;
    const QRectF arc(stroke / 2, stroke / 2, s - stroke, s - stroke);
    const auto segment = [&](QColor color, double start, double span) {
        p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(arc, int(start * 16), int(span * 16));
    };
    segment(QColor(0xEA, 0x43, 0x35), 45, 95);    // red, top
    segment(QColor(0xFB, 0xBC, 0x05), 140, 80);   // yellow, left
    segment(QColor(0x34, 0xA8, 0x53), 220, 95);   // green, bottom
    segment(QColor(0x42, 0x85, 0xF4), 315, 45);   // blue, right
    p.fillRect(QRectF(s / 2, s / 2 - stroke / 2, s / 2 - stroke / 4, stroke), QColor(0x42, 0x85, 0xF4));
}

}  // namespace velmora
