#include "ui/color.h"

#include "foundation/hex_color.h"
#include "ui/theme.h"

namespace velmora {

Color Color::fromQColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return fixed(rgb.rgb()).opacity(rgb.alphaF());
}

std::optional<Color> Color::fromHex(const QString& text) {
    const auto value = readHexColor(text);
    if (!value) return std::nullopt;
    return fixed(*value);
}

const Color& Color::eventBlue() {
    static const Color color = dynamicHexColor(QStringLiteral("#2F5BEA"), QStringLiteral("#3F63DC"));
    return color;
}

const Color& Color::systemBlue() {
    static constexpr Color color = dynamic(0x007AFF, 0x0A84FF);
    return color;
}

const Color& Color::systemTeal() {
    static constexpr Color color = dynamic(0x30B0C7, 0x40C8E0);
    return color;
}

const Color& Color::systemIndigo() {
    static constexpr Color color = dynamic(0x5856D6, 0x5E5CE6);
    return color;
}

QColor Color::resolve() const { return resolve(Theme::currentScheme()); }

QColor Color::resolve(ColorScheme scheme) const {
    const bool dark = scheme == ColorScheme::dark;
    QColor color = QColor::fromRgb(dark ? dark_ : light_);
    color.setAlphaF(dark ? darkAlpha_ : lightAlpha_);
    return color;
}

Color dynamicHexColor(const QString& light, const QString& dark) {
    const Color lightColor = Color::fromHex(light).value_or(Color::systemBlue());
    const Color darkColor = Color::fromHex(dark).value_or(lightColor);
    return Color::dynamic(lightColor, darkColor);
}

}  // namespace velmora
