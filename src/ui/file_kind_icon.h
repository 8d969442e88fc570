#pragma once
// The small picture that stands for a file or link where no thumbnail is shown: a sheet of
// paper with a folded corner and a coloured tab naming the kind ("PDF", "IMG", …), or for a
// link a pale blue tile with a chain symbol. Drawn from its two fields at any width, in a slot
// `width` wide and `width` × 32 / 28 high. Its colours are fixed.
#include <QWidget>

#include "models/task_file_kind.h"
#include "ui/color.h"
#include "ui/themed.h"

namespace velmora {

class FileKindIcon : public Themed<QWidget> {
    Q_OBJECT
public:
    FileKindIcon(TaskFiles::Kind kind, double width, QWidget* parent = nullptr);

    static QString label(TaskFiles::Kind kind);
    static Color tabColor(TaskFiles::Kind kind);
    static QSizeF slotSize(double width) { return QSizeF(width, width * 32 / 28); }
    // The label's type size: 6.6 units for up to three characters, 5.6 for more.
    static double labelSize(TaskFiles::Kind kind, double width);
    static double strokeWidth(double width) { return std::max(width / 28, 1.0); }
    static QPainterPath pagePath(double unit);

    static void paint(QPainter& painter, const QRectF& slot, TaskFiles::Kind kind);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TaskFiles::Kind kind_;
    double width_;
};

}  // namespace velmora
