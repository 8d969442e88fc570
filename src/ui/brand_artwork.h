#pragma once
// The app's own artwork, drawn in code: the brand mark (a tilted paper card with a smiling
// face) in a 120 by 120 unit space, and the day page (a stack of dark pages with today's day in
// thick gold strokes whose rounded digits get eyes) in a 48 by 48 unit space centred on
// (24, 24). Callers scale and place the painter first; y grows downwards. Every routine saves
// and restores the painter around its transforms.
#include <QColor>
#include <QPainterPath>

class QPainter;

namespace velmora {

// The artwork's fixed colours (sRGB, the same in both appearances).
const QColor& markInk();    // #18181B
const QColor& markPaper();  // #FBFAF4
const QColor& markGold();   // #FFC23C

// The brand mark; `onDark` draws the variant for dark backgrounds.
void drawBrandMark(bool onDark, QPainter& painter);
// The face of the brand mark (eyes and smile) in a colour.
void drawMarkFace(const QColor& color, QPainter& painter);
// The page stack and the day number.
void drawDayPageMark(int day, QPainter& painter);
// The digits of a number centred on (24, 24); a minus sign is dropped.
void drawDayNumber(int number, QPainter& painter);
// One digit's glyph in a 40 by 56 box; an empty path for anything but 0 to 9.
QPainterPath digitGlyphPath(int digit);

// Where drawDayNumber puts a digit's 40 by 56 box (in the 48 unit space) and at what scale.
struct DigitPlacement {
    double scale;
    double advance;
    double left;
    double top;
};
DigitPlacement dayNumberPlacement(int digitCount);

}  // namespace velmora
