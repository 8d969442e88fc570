#include "ui/flow_row.h"

#include <QWidget>
#include <QtMath>

#include <cmath>

namespace velmora {

FlowRow::FlowRow(double spacing, QWidget* parent) : QLayout(parent), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

FlowRow::~FlowRow() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

QSizeF FlowRow::measure(const QList<QSizeF>& items, double spacing, double width) {
    double x = 0, row = 0, y = 0;
    for (const QSizeF& item : items) {
        if (x > 0 && x + spacing + item.width() > width) {
            y += row + spacing;
            row = item.height();
            x = item.width();
        } else if (x > 0) {
            x += spacing + item.width();
            row = std::max(row, item.height());
        } else {
            x += item.width();
            row = std::max(row, item.height());
        }
    }
    return QSizeF(std::isinf(width) ? x : width, y + row);
}

QList<QPointF> FlowRow::place(const QList<QSizeF>& items, double spacing, const QRectF& bounds) {
    QList<QPointF> at;
    const double x0 = bounds.left(), x1 = bounds.right();
    double x = x0, y = bounds.top(), row = 0;
    for (const QSizeF& item : items) {
        if (x > x0 && x + item.width() > x1) {
            x = x0;
            y += row + spacing;
            row = 0;
        }
        at << QPointF(x, y);
        x += item.width() + spacing;
        row = std::max(row, item.height());
    }
    return at;
}

void FlowRow::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowRow::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

QList<QSizeF> FlowRow::itemSizes() const {
    QList<QSizeF> sizes;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) sizes << QSizeF(item->sizeHint());
    return sizes;
}

int FlowRow::heightForWidth(int width) const { return qCeil(measure(itemSizes(), spacing_, width).height()); }

QSize FlowRow::minimumSize() const {
    double widest = 0;
    for (const QSizeF& s : itemSizes()) widest = std::max(widest, s.width());
    return QSize(qCeil(widest), 0);
}

QSize FlowRow::sizeHint() const {
    const QSizeF line = measure(itemSizes(), spacing_, std::numeric_limits<double>::infinity());
    return QSize(qCeil(line.width()), qCeil(line.height()));
}

void FlowRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QList<QSizeF> sizes = itemSizes();
    // Bounds as the layout's right edge, in the same half-open sense as the measure's width.
    const QRectF bounds(rect.left(), rect.top(), rect.width(), rect.height());
    const QList<QPointF> at = place(sizes, spacing_, bounds);
    qsizetype shown = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        item->setGeometry(QRect(at[shown].toPoint(), sizes[shown].toSize()));
        ++shown;
    }
}

}  // namespace velmora
