#pragma once
// The UI kit's day mark: three stacked cards with the day's digits, drawn in a 48 by 48 design
// space (y down) with no background. Also the dotted paper behind the sign-in screen.
#include <QColor>

class QPainter;
class QSizeF;

namespace velmora {

// Draws into the painter's current coordinates, which must map the 48 by 48 design space.
void drawDayMark(QPainter& painter, int day);

// A dot of 1.1 px at every (spacing/2 + i·spacing, spacing/2 + j·spacing) inside the area.
void drawDottedPaper(QPainter& painter, const QSizeF& area, double spacing, const QColor& color);

}  // namespace velmora
