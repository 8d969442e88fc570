#pragma once
// A grid of small dots behind a screen: a 1.1 px dot centred at every (spacing/2 + i·spacing,
// spacing/2 + j·spacing) strictly inside the area, in one colour. It takes no clicks and is not
// shown to accessibility.
#include <QWidget>

#include "ui/color.h"
#include "ui/themed.h"

namespace velmora {

class DottedPaper : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr double dotDiameter = 1.1;

    DottedPaper(double spacing, const Color& color, QWidget* parent = nullptr);

    // Draws the dots over `area` from the painter's origin.
    static void paint(QPainter& painter, const QSizeF& area, double spacing, const QColor& color);
    // How many dots fit along a length (for tests and layout).
    static int dotsAlong(double length, double spacing);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double spacing_;
    Color color_;
};

}  // namespace velmora
