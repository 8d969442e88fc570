#include "ui/popover.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/tokens.h"

namespace velmora {

const PopoverStyle PopoverStyle::regular{ShellPalette::surface, ShellPalette::line};

Popover::Popover(QWidget* anchor, Behaviour behaviour, Chrome chrome)
    : Themed<QWidget>(anchor ? anchor->window() : nullptr), anchor_(anchor), behaviour_(behaviour), chrome_(chrome) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    applyWindowFlags();
}

Popover::~Popover() {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
}

void Popover::setBehaviour(Behaviour behaviour) {
    // Something kept semitransient never goes back to transient.
    if (keepSemitransient_ && behaviour == Behaviour::transient) behaviour = Behaviour::semitransient;
    if (behaviour_ == behaviour) return;
    const bool wasOpen = isOpen();
    behaviour_ = behaviour;
    applyWindowFlags();
    if (wasOpen) open();
}

void Popover::keepSemitransient() {
    keepSemitransient_ = true;
    if (behaviour_ == Behaviour::transient) setBehaviour(Behaviour::semitransient);
}

void Popover::applyWindowFlags() {
    const Qt::WindowFlags type = behaviour_ == Behaviour::transient ? Qt::Popup : Qt::Tool;
    setWindowFlags(type | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
}

void Popover::setContent(QWidget* content) {
    if (content_ == content) return;
    delete content_;
    content_ = content;
    if (content_) content_->setParent(this);
    layoutContent();
}

void Popover::layoutContent() {
    if (!content_) return;
    const bool chrome = chrome_ == Chrome::standard;
    const QSize inner = content_->sizeHint().expandedTo(content_->minimumSizeHint());
    const int top = chrome ? qRound(style_.arrowHeight) : 0;
    const int border = chrome ? int(Stroke::hairline) : 0;
    content_->setGeometry(border, top + border, inner.width(), inner.height());
    setFixedSize(inner.width() + 2 * border, inner.height() + top + 2 * border);
}

QRect Popover::placement(const QRect& anchor, const QSize& size, const QRect& screen, double gap) {
    QRect r(QPoint(anchor.center().x() - size.width() / 2, anchor.bottom() + 1 + qRound(gap)), size);
    if (!screen.isEmpty()) {
        if (r.right() > screen.right()) r.moveRight(screen.right());
        if (r.left() < screen.left()) r.moveLeft(screen.left());
        if (r.bottom() > screen.bottom()) r.moveBottom(screen.bottom());
    }
    return r;
}

void Popover::open() {
    layoutContent();
    if (anchor_) {
        const QRect anchorRect(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
        const QScreen* screen = anchor_->screen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        const QRect at = placement(anchorRect, size(), area, style_.gap);
        move(at.topLeft());
        arrowX_ = std::clamp(double(anchorRect.center().x() - at.left()), style_.radius + style_.arrowWidth / 2,
                             width() - style_.radius - style_.arrowWidth / 2);
        QWidget* window = anchor_->window();
        if (window != watchedWindow_) {
            if (watchedWindow_) watchedWindow_->removeEventFilter(this);
            watchedWindow_ = window;
            if (watchedWindow_) watchedWindow_->installEventFilter(this);
        }
        // Clicks anywhere in the anchor's window reach its children first: watch the app too.
        qApp->installEventFilter(this);
    }
    if (chrome_ == Chrome::standard) setMask(shape().toFillPolygon().toPolygon());
    show();
    raise();
    if (behaviour_ != Behaviour::transient) activateWindow();
    if (content_) content_->setFocus(Qt::PopupFocusReason);
}

void Popover::dismiss() {
    if (isVisible()) hide();
}

void Popover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    qApp->removeEventFilter(this);
    emit closed();
}

void Popover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Popover::eventFilter(QObject* watched, QEvent* event) {
    // Semitransient: a press inside the anchor's window (outside the popover) closes it; work in
    // other windows leaves it open.
    if (behaviour_ == Behaviour::semitransient && isVisible() && event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && watchedWindow_ && widget->window() == watchedWindow_ && !isAncestorOf(widget) && widget != this) {
            dismiss();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Popover::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (chrome_ == Chrome::standard && isVisible()) setMask(shape().toFillPolygon().toPolygon());
}

QPainterPath Popover::shape() const {
    const double top = style_.arrowHeight;
    const QRectF body(0, top, width(), height() - top);
    QPainterPath path = continuousRoundedRect(body, style_.radius);
    QPainterPath arrow;
    arrow.moveTo(arrowX_ - style_.arrowWidth / 2, top + 1);
    arrow.lineTo(arrowX_, 0);
    arrow.lineTo(arrowX_ + style_.arrowWidth / 2, top + 1);
    arrow.closeSubpath();
    return path.united(arrow);
}

void Popover::paintEvent(QPaintEvent*) {
    if (chrome_ == Chrome::none) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = shape();
    p.fillPath(outline, style_.fill.resolve());
    p.strokePath(outline, QPen(style_.border.resolve(), Stroke::hairline * 2));  // half of it falls outside the mask
}

}  // namespace velmora
