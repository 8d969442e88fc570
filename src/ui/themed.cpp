#include "ui/themed.h"

namespace velmora {

void setTextColor(QWidget* widget, const Color& color) {
    QPalette pal = widget->palette();
    const QColor c = color.resolve();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        pal.setColor(QPalette::Active, role, c);
        pal.setColor(QPalette::Inactive, role, c);
    }
    widget->setPalette(pal);
}

KitLabel::KitLabel(const QString& text, const TextStyle& style, const Color& color, QWidget* parent)
    : Themed<QLabel>(text, parent), color_(color) {
    setFont(style.font());
    setTextFormat(Qt::PlainText);
    paletteChanged();
}

void KitLabel::setStyle(const TextStyle& style) { setFont(style.font()); }

void KitLabel::setColor(const Color& color) {
    color_ = color;
    paletteChanged();
}

void KitLabel::paletteChanged() { setTextColor(this, color_); }

}  // namespace velmora
