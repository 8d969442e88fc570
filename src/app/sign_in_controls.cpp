#include "app/sign_in_controls.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include "ui/palette.h"
#include "platform/app_fonts.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

WebLink::Opener& linkOpener() {
    static WebLink::Opener opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return opener;
}
}  // namespace

// ---- InkButton

InkButton::InkButton(Style style, const QString& text, QWidget* parent)
    : QAbstractButton(parent), style_(style), spinner_(new Spinner(this)) {
    setText(text);
    setFont(interFont(13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    spinner_->setColor(style == Style::primary ? palette::paper.current() : palette::muted.current());
    spinner_->hide();
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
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
    // 20 points of label, 9 above and below, and room for the drop below the button.
    return {QFontMetrics(font()).horizontalAdvance(text()) + 60, 38 + 3};
}

void InkButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    placeChildren();
}

void InkButton::placeChildren() {
    const int bodyHeight = height() - 3;
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    if (style_ == Style::primary) {
        spinner_->move((width() - spinner_->width()) / 2, (bodyHeight - spinner_->height()) / 2);
        return;
    }
    const int markWidth = 16, spacing = 8;
    const int left = (width() - (markWidth + spacing + textWidth)) / 2;
    spinner_->move(left, (bodyHeight - spinner_->height()) / 2);
    if (mark_) mark_->move(left, (bodyHeight - mark_->height()) / 2);
}

void InkButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const bool pressed = isDown();
    const bool primary = style_ == Style::primary;
    p.setOpacity(enabled ? 1.0 : (primary ? 0.3 : 0.4));

    const double drop = primary ? (pressed ? 2 : 0) : (pressed ? 1 : 0);
    const QRectF body(0.5, 0.5 + drop, width() - 1, height() - 4);
    // Hard shadow straight down, its lower edge fixed 3 points below the resting button.
    if (enabled) {
        const double shadowOffset = primary ? (pressed ? 1 : 3) : (pressed ? 1 : 2);
        const double shadowOpacity = primary ? (pressed ? 0.22 : 0.35) : (pressed ? 0.10 : 0.16);
        QPainterPath shadow;
        shadow.addRoundedRect(body.translated(0, shadowOffset), 11, 11);
        p.fillPath(shadow, withAlpha(Qt::black, shadowOpacity));
    }
    QPainterPath shape;
    shape.addRoundedRect(body, 11, 11);
    p.fillPath(shape, primary ? palette::ink.current() : palette::surface.current());
    if (!primary) {
        QPainterPath inner;
        inner.addRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), 10.5, 10.5);
        p.setPen(QPen(withAlpha(palette::ink.current(), 0.22), 1));
        p.drawPath(inner);
    }
    if (hasFocus()) {
        p.setPen(QPen(withAlpha(palette::accent.current(), 0.6), 2));
        p.drawPath(shape);
    }

    QRectF label = body;
    if (!primary) label.adjust(16 + 8, 0, 0, 0);  // after the mark
    if (primary && busy_) return;  // the spinner stands in for the label
    p.setPen(primary ? palette::paper.current() : palette::ink.current());
    p.setFont(font());
    if (primary) {
        p.drawText(label, Qt::AlignCenter, text());
    } else {
        const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
        const double left = (width() - (16 + 8 + textWidth)) / 2.0 + 16 + 8;
        p.drawText(QRectF(left, body.top(), textWidth + 2, body.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
}

// ---- InkFieldBox

InkFieldBox::InkFieldBox(QLineEdit* field, QWidget* parent) : QWidget(parent), field_(field) {
    auto* layout = new QHBoxLayout(this);
    // 3 points of focus ring outside the box, then 11 / 9 points inside it.
    layout->setContentsMargins(3 + 11, 3 + 9, 3 + 11, 3 + 9);
    layout->addWidget(field);
    field->setFrame(false);
    field->setFont(interFont(13));
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette pal = field->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, palette::ink.current());
    pal.setColor(QPalette::PlaceholderText, palette::muted.current());
    field->setPalette(pal);
    field->installEventFilter(this);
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
    const QRectF ring = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF box = ring.adjusted(3, 3, -3, -3);
    if (focused_) {
        QPainterPath ringPath;
        ringPath.addRoundedRect(ring.adjusted(1.5, 1.5, -1.5, -1.5), 12.5, 12.5);
        p.setPen(QPen(withAlpha(palette::accent.current(), 0.16), 3));
        p.drawPath(ringPath);
    }
    QPainterPath shape;
    shape.addRoundedRect(box, 11, 11);
    p.fillPath(shape, palette::surface.current());
    p.setPen(QPen(focused_ ? palette::accent.current() : palette::hairline.current(), 1));
    p.drawPath(shape);
}

// ---- AuthFieldLabel

AuthFieldLabel::AuthFieldLabel(const QString& text, QWidget* parent) : QLabel(text.toUpper(), parent) {
    setFont(interFont(10, QFont::Bold, 1.1));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, palette::muted.current());
    setPalette(pal);
}

// ---- WebLink

WebLink::WebLink(const QString& title, QUrl url, QColor color, QFont font, QWidget* parent)
    : QAbstractButton(parent), url_(std::move(url)), color_(std::move(color)) {
    setText(title);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (url_.isValid()) linkOpener()(url_);
    });
}

void WebLink::setOpener(Opener opener) { linkOpener() = std::move(opener); }

QSize WebLink::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2, metrics.height() + 2};
}

void WebLink::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    hovering_ = true;
    update();
}

void WebLink::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    hovering_ = false;
    update();
}

void WebLink::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(color_);
    const QFontMetrics metrics(font());
    p.drawText(QPointF(1, metrics.ascent() + 1), text());
    if (hovering_) {
        p.setPen(QPen(palette::amber, 1));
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
    // The four-colour G, drawn rather than loaded so it stays sharp at any pixel ratio.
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
