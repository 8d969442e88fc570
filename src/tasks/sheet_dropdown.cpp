#include "tasks/sheet_dropdown.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/painting.h"
#include "ui/palette.h"

namespace velmora {

void SheetDropdown::toggle(const QString& id, Content content) {
    if (openId_ == id) {
        close();
        return;
    }
    content_ = std::move(content);
    openId_ = id;
    emit openIdChanged();
}

void SheetDropdown::close() {
    const bool wasOpen = openId_.has_value();
    openId_.reset();
    content_ = {};
    if (wasOpen) emit openIdChanged();
}

void SheetDropdown::setAnchor(const QString& id, QWidget* anchor) { anchors_.insert(id, anchor); }

QWidget* SheetDropdown::anchor(const QString& id) const { return anchors_.value(id); }

QPointF SheetDropdownLayer::placement(const QRectF& r, const QSizeF& layer, const QSizeF& card) {
    const double w = layer.width(), h = layer.height();
    const double top = h - r.bottom() - gap >= roomBelow ? r.bottom() + gap : std::max(h - raisedFromBottom, leftMargin);
    double left;
    if (w * 0.5 > r.center().x()) {
        left = std::max(r.left(), leftMargin);
    } else {
        const double right = w - std::max(w - r.right(), rightMargin);
        left = right - card.width();
    }
    return {left, top};
}

SheetDropdownLayer::SheetDropdownLayer(SheetDropdown& dropdown, QWidget* sheet) : Themed(sheet), dropdown_(dropdown) {
    setObjectName(QStringLiteral("SheetDropdownLayer"));
    setFocusPolicy(Qt::StrongFocus);
    sheet->installEventFilter(this);
    setGeometry(sheet->rect());
    connect(&dropdown_, &SheetDropdown::openIdChanged, this, &SheetDropdownLayer::follow);
    follow();
}

void SheetDropdownLayer::follow() {
    if (card_) card_->deleteLater();
    card_ = nullptr;
    const auto& id = dropdown_.openId();
    QWidget* anchor = id ? dropdown_.anchor(*id) : nullptr;
    // An open id with no anchor draws nothing, not even the catcher; it stays open.
    if (!id || !anchor || !dropdown_.hasContent()) {
        hide();
        return;
    }
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("SheetDropdownCard"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(2, 2, 2, 2);
    if (QWidget* content = dropdown_.content()()) column->addWidget(content);
    card_ = frame;
    setGeometry(parentWidget()->rect());
    show();
    raise();
    place();
    frame->show();
    setFocus();
}

void SheetDropdownLayer::place() {
    const auto& id = dropdown_.openId();
    QWidget* anchor = id ? dropdown_.anchor(*id) : nullptr;
    if (!card_ || !anchor) return;
    const QSize size = card_->sizeHint();
    const QRectF r(anchor->mapTo(parentWidget(), QPoint(0, 0)), anchor->size());
    const QPointF at = placement(r, QSizeF(QWidget::size()), QSizeF(size));
    card_->setGeometry(QRect(at.toPoint(), size));
    update();
}

void SheetDropdownLayer::mousePressEvent(QMouseEvent* event) {
    // The catcher takes the click: it only closes.
    event->accept();
    dropdown_.close();
}

void SheetDropdownLayer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dropdown_.close();
        return;
    }
    Themed::keyPressEvent(event);
}

bool SheetDropdownLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return false;
}

void SheetDropdownLayer::paintEvent(QPaintEvent*) {
    if (!card_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 1));
    const QRectF box = QRectF(card_->geometry());
    const QPainterPath shape = continuousRoundedRect(box, cornerRadius);
    paintSolidShadow(p, shape, {ShellPalette::ink, 6});
    p.fillPath(shape, ShellPalette::surface.resolve());
    strokeRoundedRectInside(p, box, CornerRadii::all(cornerRadius), ShellPalette::ink, 2);
}

}  // namespace velmora
