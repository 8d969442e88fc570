#pragma once
// A layout that places its items left to right at their ideal size and wraps onto a new row
// when the next item would pass the available width, like words in a paragraph. `spacing` is
// both the gap between neighbours and between rows; items of a row share its top edge; the
// first item of a row stays on it even when it is wider than the row.
#include <QLayout>
#include <QList>
#include <QRect>

#include <limits>

namespace velmora {

class FlowRow : public QLayout {
    Q_OBJECT
public:
    explicit FlowRow(double spacing, QWidget* parent = nullptr);
    ~FlowRow() override;

    double flowSpacing() const { return spacing_; }

    // The size the items need for an available width (infinity: one line).
    static QSizeF measure(const QList<QSizeF>& items, double spacing, double width);
    // The top-left corner of each item placed in `bounds`.
    static QList<QPointF> place(const QList<QSizeF>& items, double spacing, const QRectF& bounds);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QSizeF> itemSizes() const;

    QList<QLayoutItem*> items_;
    double spacing_;
};

}  // namespace velmora
