#pragma once
// A task's priority as a small filled circle: red for high, amber for medium, green for low, the
// same in both appearances.
#include <QPainter>
#include <QWidget>

#include "foundation/shared_enums.h"
#include "ui/color.h"
#include "ui/themed.h"

namespace velmora {

class PriorityDot : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr double side = 8;

    explicit PriorityDot(TaskPriority priority, QWidget* parent = nullptr);
    void setPriority(TaskPriority priority);
    TaskPriority priority() const { return priority_; }
    static Color colorFor(TaskPriority priority);
    // The dot drawn from a corner, for painted rows.
    static void paint(QPainter& painter, const QPointF& topLeft, TaskPriority priority);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TaskPriority priority_;
};

}  // namespace velmora
