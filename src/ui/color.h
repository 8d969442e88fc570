#pragma once
// A colour of the kit: a handle that holds a light and a dark value (equal for fixed colours)
// and an opacity, and is resolved to a QColor only when something is drawn. Views keep Color
// values, never QColors, so an appearance change needs nothing but a repaint.
//
//   const Color fill = ShellPalette::ink.opacity(0.88);
//   painter.fillPath(shape, fill.resolve());          // the current appearance
//   fill.resolve(ColorScheme::dark)                   // one appearance, e.g. for a test
#include <QColor>
#include <QRgb>
#include <QString>

#include <optional>

#include "platform/theme_service.h"

namespace velmora {

class Color {
public:
    // Clear: draws nothing.
    constexpr Color() = default;

    // The same sRGB value in both appearances (0xRRGGBB, opaque).
    static constexpr Color fixed(QRgb rgb) { return Color(rgb, rgb); }
    // A light and a dark value (0xRRGGBB each).
    static constexpr Color dynamic(QRgb light, QRgb dark) { return Color(light, dark); }
    // The light appearance of one colour and the dark appearance of another.
    static constexpr Color dynamic(const Color& light, const Color& dark) {
        Color c(light.light_, dark.dark_);
        c.lightAlpha_ = light.lightAlpha_;
        c.darkAlpha_ = dark.darkAlpha_;
        return c;
    }
    static Color fromQColor(const QColor& color);

    // A stored colour text: six hexadecimal digits after trimming, with or without one leading
    // "#" (counted in user-perceived characters, read with the usual unsigned parse, so "+FF880"
    // and "-00000" read too); none for anything else. Pure; callable from any thread.
    static std::optional<Color> fromHex(const QString& text);
    // The shared default colour of calendar events: #2F5BEA, #3F63DC in the dark appearance.
    static const Color& eventBlue();
    // The platform's system colours that some views fall back to.
    static const Color& systemBlue();
    static const Color& systemTeal();
    static const Color& systemIndigo();

    // The same colour at `alpha` times its opacity.
    constexpr Color opacity(double alpha) const {
        Color c = *this;
        c.lightAlpha_ = float(lightAlpha_ * alpha);
        c.darkAlpha_ = float(darkAlpha_ * alpha);
        return c;
    }

    // The colour for the app's appearance now, or for the one given.
    QColor resolve() const;
    QColor resolve(ColorScheme scheme) const;

    bool isDynamic() const { return light_ != dark_ || lightAlpha_ != darkAlpha_; }
    bool isClear() const { return lightAlpha_ == 0 && darkAlpha_ == 0; }

    friend constexpr bool operator==(const Color&, const Color&) = default;

private:
    constexpr Color(QRgb light, QRgb dark)
        : light_(light & 0xFFFFFF), dark_(dark & 0xFFFFFF), lightAlpha_(1), darkAlpha_(1) {}

    QRgb light_ = 0;
    QRgb dark_ = 0;
    float lightAlpha_ = 0;
    float darkAlpha_ = 0;
};

// A colour that reads `light` in the light appearance and `dark` in the dark one: an invalid
// light text gives the system blue, an invalid dark text gives the light colour.
Color dynamicHexColor(const QString& light, const QString& dark);

// A colour from 24-bit integers (0xRRGGBB), as the palette tokens are written.
constexpr Color dynamicColor(QRgb light, QRgb dark) { return Color::dynamic(light, dark); }

}  // namespace velmora
