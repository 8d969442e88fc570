#include "ui/typography.h"

#include "platform/app_fonts.h"

namespace velmora {

QFont interFont(double pixelSize, QFont::Weight weight, double tracking) {
    QFont font(kAppFontFamily);
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    if (tracking != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

}  // namespace velmora
