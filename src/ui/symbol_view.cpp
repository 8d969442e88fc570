#include "ui/symbol_view.h"

#include <QPainter>
#include <QtMath>

#include "ui/symbols.h"

namespace velmora {

namespace {
constexpr double kPressedOpacity = 0.6;
}  // namespace

SymbolView::SymbolView(const QString& name, double pointSize, const Color& color, FontWeight weight, QWidget* parent)
    : Themed<QWidget>(parent), name_(name), pointSize_(pointSize), color_(color), weight_(weight) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setName(const QString& name) {
    name_ = name;
    update();
}

void SymbolView::setColor(const Color& color) {
    color_ = color;
    update();
}

QSize SymbolView::sizeHint() const {
    const int side = qCeil(Symbols::sideFor(pointSize_));
    return QSize(side, side);
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    Symbols::paintCentered(p, QRectF(rect()), name_, pointSize_, color_.resolve(), weight_);
}

SymbolButton::SymbolButton(const QString& name, double pointSize, const Color& color, FontWeight weight, QWidget* parent)
    : Themed<QAbstractButton>(parent), name_(name), pointSize_(pointSize), color_(color), weight_(weight) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolButton::setHitSide(double side) {
    hitSide_ = side;
    updateGeometry();
}

void SymbolButton::setColor(const Color& color) {
    color_ = color;
    update();
}

QSize SymbolButton::sizeHint() const {
    const int side = qCeil(std::max(hitSide_, Symbols::sideFor(pointSize_)));
    return QSize(side, side);
}

void SymbolButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (state_.pressed()) p.setOpacity(kPressedOpacity);
    Symbols::paintCentered(p, QRectF(rect()), name_, pointSize_, color_.resolve(), weight_);
}

}  // namespace velmora
