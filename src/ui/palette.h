#pragma once
// The UI kit's palette colours the shell draws with. Dynamic colours have a light and a dark
// variant and follow the theme service's effective scheme; fixed colours are the same in both.
#include <QColor>

namespace velmora {

struct DynamicColor {
    QColor light;
    QColor dark;
    QColor resolve(bool isDark) const { return isDark ? dark : light; }
    QColor current() const;  // for the app's effective scheme
};

namespace palette {
inline const DynamicColor paper{QColor(0xFA, 0xFA, 0xFA), QColor(0x12, 0x12, 0x14)};
inline const DynamicColor ink{QColor(0x1A, 0x1A, 0x1A), QColor(0xF4, 0xF4, 0xF5)};
inline const DynamicColor surface{QColor(0xFF, 0xFF, 0xFF), QColor(0x1C, 0x1C, 0x1F)};
inline const DynamicColor muted{QColor(0x71, 0x71, 0x7A), QColor(0xA1, 0xA1, 0xAA)};
inline const DynamicColor hairline{QColor(0xE4, 0xE4, 0xE7), QColor(0x3F, 0x3F, 0x46)};
inline const DynamicColor faintDots{QColor(0xE4, 0xE4, 0xE7), QColor(0x27, 0x27, 0x2A)};
inline const DynamicColor cardShadow{QColor(0x1A, 0x1A, 0x1A), QColor(0x00, 0x00, 0x00)};
inline const DynamicColor accent{QColor(0x3B, 0x6F, 0xFF), QColor(0x7E, 0x9C, 0xFF)};
inline const QColor cobalt{0x3B, 0x6F, 0xFF};
inline const QColor violet{0x9B, 0x7B, 0xFF};
inline const QColor amber{0xFF, 0xB4, 0x54};
inline const QColor coral{0xFF, 0x6B, 0x54};
}  // namespace palette

}  // namespace velmora
