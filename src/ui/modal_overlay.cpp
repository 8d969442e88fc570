#include "ui/modal_overlay.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include "ui/palette.h"
#include "ui/tokens.h"

namespace velmora {

namespace {

const char* const kEscapeProperty = "velmoraEscapeBelongsAbove";

// The card behind the content: the solid-shadow card, or a sheet with a soft shadow.
class OverlayCard : public QWidget {
public:
    OverlayCard(const OverlayStyle& style, QWidget* parent) : QWidget(parent), style_(style) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(margins());
        layout->setSpacing(0);
    }

    QMargins margins() const {
        if (style_.card == OverlayStyle::Card::solidShadow && style_.solidCard) {
            const int room = qRound(style_.solidCard->offset);
            const int line = qRound(style_.solidCard->lineWidth);
            return QMargins(line, line, room + line, room + line);
        }
        const int blur = qRound(style_.sheetShadow.blur);
        return QMargins(blur, blur, blur, blur + qRound(style_.sheetShadow.offset.y()));
    }

    QRectF cardRect() const { return QRectF(rect()).marginsRemoved(shadowRoom()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (style_.card == OverlayStyle::Card::solidShadow && style_.solidCard) {
            paintSolidShadowCard(p, cardRect(), *style_.solidCard);
            return;
        }
        paintBlurredShadow(p, cardRect(), CornerRadii::all(style_.sheetRadius), style_.sheetShadow);
        fillRoundedRect(p, cardRect(), CornerRadii::all(style_.sheetRadius), style_.sheetFill);
    }

private:
    QMarginsF shadowRoom() const {
        if (style_.card == OverlayStyle::Card::solidShadow && style_.solidCard)
            return QMarginsF(0, 0, style_.solidCard->offset, style_.solidCard->offset);
        const double blur = style_.sheetShadow.blur;
        return QMarginsF(blur, blur, blur, blur + style_.sheetShadow.offset.y());
    }

    const OverlayStyle& style_;
};

}  // namespace

const OverlayStyle OverlayStyle::modal{ShellPalette::inkFixed.opacity(Opacity::dim), true, Spacing::modalMargin,
                                       Card::solidShadow, &SolidShadowCardStyle::modal, {}, 0, {},
                                       Transition::easeOut(Duration::overlayFade)};
const OverlayStyle OverlayStyle::sheet{ShellPalette::inkFixed.opacity(0.16),
                                       false,
                                       Spacing::modalMargin,
                                       Card::sheet,
                                       nullptr,
                                       ShellPalette::surface,
                                       Radius::card,
                                       BlurredShadow{Color::fixed(primitive::black).opacity(0.22), 18, QPointF(0, 6)},
                                       Transition::easeOut(Duration::overlayFade)};

void setEscapeBelongsAbove(QWidget* subtree, bool belongsAbove) {
    subtree->setProperty(kEscapeProperty, belongsAbove);
    for (ModalOverlay* overlay : subtree->findChildren<ModalOverlay*>()) overlay->refreshEscape();
    if (auto* self = qobject_cast<ModalOverlay*>(subtree)) self->refreshEscape();
}

bool escapeBelongsAbove(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kEscapeProperty);
        if (value.isValid()) return value.toBool();
    }
    return false;
}

ModalOverlay::ModalOverlay(QWidget* host, const OverlayStyle& style)
    : Themed<QWidget>(host), style_(style), host_(host), card_(new OverlayCard(style, this)),
      escape_(new QShortcut(QKeySequence(Qt::Key_Escape), host)), effect_(new QGraphicsOpacityEffect(this)) {
    escape_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape_, &QShortcut::activated, this, [this] {
        if (claimsEscape()) emit dismissRequested();
    });
    effect_->setOpacity(0);
    setGraphicsEffect(effect_);
    opacity_.setOnChange([this](double) { applyOpacity(); });
    host->installEventFilter(this);
    setGeometry(host->rect());
    hide();
    refreshEscape();
}

ModalOverlay::~ModalOverlay() {
    if (host_) host_->removeEventFilter(this);
}

void ModalOverlay::setContent(QWidget* content) {
    if (content_) content_->deleteLater();
    content_ = content;
    card_->layout()->addWidget(content);
    layoutCard();
}

bool ModalOverlay::claimsEscape() const { return presented_ && !escapeBelongsAbove(this); }

void ModalOverlay::refreshEscape() { escape_->setEnabled(claimsEscape()); }

void ModalOverlay::setPresented(bool presented) {
    if (presented_ == presented) return;
    presented_ = presented;
    refreshEscape();
    if (presented) {
        setGeometry(host_ ? host_->rect() : geometry());
        layoutCard();
        show();
        raise();
        setFocus(Qt::OtherFocusReason);
    }
    opacity_.animateTo(presented ? 1 : 0, style_.fade, [this] {
        if (presented_) return;
        hide();
        emit fadedOut();
    });
}

void ModalOverlay::applyOpacity() { effect_->setOpacity(opacity_.value()); }

QRect ModalOverlay::cardGeometry() const { return card_->geometry(); }

void ModalOverlay::layoutCard() {
    const int margin = qRound(style_.margin);
    const QSize room = size() - QSize(2 * margin, 2 * margin);
    QSize want = card_->sizeHint().expandedTo(card_->minimumSizeHint());
    want = want.boundedTo(room.expandedTo(QSize(0, 0)));
    card_->setGeometry(QRect(QPoint((width() - want.width()) / 2, (height() - want.height()) / 2), want));
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Resize) {
        setGeometry(host_->rect());
        layoutCard();
    }
    return QWidget::eventFilter(watched, event);
}

void ModalOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), style_.dim.resolve());
}

void ModalOverlay::mousePressEvent(QMouseEvent* event) {
    pressOnDim_ = event->button() == Qt::LeftButton && !card_->geometry().contains(event->position().toPoint());
    event->accept();  // the screen beneath is modal-blocked
}

void ModalOverlay::mouseReleaseEvent(QMouseEvent* event) {
    const bool onDim = !card_->geometry().contains(event->position().toPoint());
    if (pressOnDim_ && onDim && style_.dimDismisses && presented_) emit dismissRequested();
    pressOnDim_ = false;
    event->accept();
}

}  // namespace velmora
