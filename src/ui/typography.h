#pragma once
// The kit's type: the Inter face at the sizes and weights the views ask for.
#include <QFont>

namespace velmora {

// Inter at a pixel size, with optional weight and tracking.
QFont interFont(double pixelSize, QFont::Weight weight = QFont::Normal, double tracking = 0);

}  // namespace velmora
