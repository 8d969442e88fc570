#pragma once
// The kit's type ramp. A TextStyle is plain data (size in logical pixels, weight, tracking,
// line height, digits); views name a style instead of building fonts:
//
//   painter.setFont(ShellFont::callout.font());
//   const TextStyle name = TextStyle::inter(0.62 * size, FontWeight::bold).tracked(-0.03 * size);
//
// Sizes may be fractional (a 9.5 px key cap): they are set as points for the screen's logical
// resolution, since QFont::setPixelSize only takes whole pixels. Tracking is absolute spacing
// in pixels. Qt 6.4 cannot switch on a font's tabular figures, so monospaced digits are drawn
// one per equal cell (`drawTextTabular`).
#include <QFont>
#include <QFontMetricsF>
#include <QString>

class QPainter;
class QPointF;
class QRectF;

namespace velmora {

enum class FontWeight { regular, medium, semibold, bold, heavy };

QFont::Weight qtWeight(FontWeight weight);

struct TextStyle {
    enum class Face { inter, monospace };

    double size = 13;
    FontWeight weight = FontWeight::regular;
    double tracking = 0;    // pixels added after every character
    double lineHeight = 0;  // pixels from baseline to baseline; 0 keeps the font's own
    bool monospacedDigits = false;
    Face face = Face::inter;

    static constexpr TextStyle inter(double size, FontWeight weight = FontWeight::regular) {
        return TextStyle{size, weight};
    }
    constexpr TextStyle weighted(FontWeight w) const {
        TextStyle s = *this;
        s.weight = w;
        return s;
    }
    constexpr TextStyle sized(double px) const {
        TextStyle s = *this;
        s.size = px;
        return s;
    }
    constexpr TextStyle tracked(double px) const {
        TextStyle s = *this;
        s.tracking = px;
        return s;
    }
    constexpr TextStyle tabular() const {
        TextStyle s = *this;
        s.monospacedDigits = true;
        return s;
    }
    constexpr TextStyle monospaced() const {
        TextStyle s = *this;
        s.face = Face::monospace;
        return s;
    }

    // The font, made once per style (and screen resolution) and then shared.
    QFont font() const;
    const QFontMetricsF& metrics() const;

    friend constexpr bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The type scale every view takes its text from (Inter; no desktop text-size scaling).
struct ShellFont {
    static constexpr TextStyle title = TextStyle::inter(22, FontWeight::semibold);
    static constexpr TextStyle title2 = TextStyle::inter(17, FontWeight::semibold);
    static constexpr TextStyle title3 = TextStyle::inter(15, FontWeight::semibold);
    static constexpr TextStyle headline = TextStyle::inter(13, FontWeight::semibold);
    static constexpr TextStyle body = TextStyle::inter(13);
    static constexpr TextStyle callout = TextStyle::inter(12);
    static constexpr TextStyle subheadline = TextStyle::inter(11);
    static constexpr TextStyle footnote = TextStyle::inter(10);
    static constexpr TextStyle caption = TextStyle::inter(10);
    static constexpr TextStyle caption2 = TextStyle::inter(10);
};

// Inter at a pixel size, with optional weight and tracking (the sign-in screen's helper).
QFont interFont(double pixelSize, QFont::Weight weight = QFont::Normal, double tracking = 0);

// Horizontal advance of a text in a style, digits counted as equal cells when it asks for them.
double textAdvance(const TextStyle& style, const QString& text);
// Draws a single line with its baseline at `baseline`, digits in equal cells when the style
// asks for it (the painter's pen gives the colour).
void drawTextLine(QPainter& painter, const QPointF& baseline, const TextStyle& style, const QString& text);
// A single line in a rectangle, with Qt alignment flags; elided at the end when too long.
void drawTextInRect(QPainter& painter, const QRectF& rect, int alignment, const TextStyle& style, const QString& text);

}  // namespace velmora
