#pragma once
// The kit's colours in their first two tiers.
//
// 1. Primitives: the raw sRGB values, named by hue and step. Only this file reads them.
// 2. Semantic tokens: `ShellPalette`, each a Color with a light and a dark value, named for
//    what they do (ink is primary text, muted secondary text, surface cards, line borders…).
//    Views, styles and the widget palette (`widgetPalette`) take every colour from here.
//
// The third tier, component styles, lives with each control (`ShellButtonLook`,
// `SegmentedChoiceStyle`, …) and holds Colors from this file.
#include <QPalette>

#include "ui/color.h"

namespace velmora {

namespace primitive {
inline constexpr QRgb white = 0xFFFFFF;
inline constexpr QRgb black = 0x000000;
inline constexpr QRgb zinc50 = 0xFAFAFA;
inline constexpr QRgb zinc100 = 0xF4F4F5;
inline constexpr QRgb zinc200 = 0xE4E4E7;
inline constexpr QRgb zinc400 = 0xA1A1AA;
inline constexpr QRgb zinc500 = 0x71717A;
inline constexpr QRgb zinc700 = 0x3F3F46;
inline constexpr QRgb zinc800 = 0x27272A;
inline constexpr QRgb zinc850 = 0x1C1C1F;
inline constexpr QRgb zinc900 = 0x18181B;
inline constexpr QRgb zinc950 = 0x121214;
inline constexpr QRgb ink = 0x1A1A1A;
inline constexpr QRgb blue500 = 0x3B6FFF;
inline constexpr QRgb blue300 = 0x7E9CFF;
inline constexpr QRgb violet400 = 0x9B7BFF;
inline constexpr QRgb orange300 = 0xFFB454;
inline constexpr QRgb coral400 = 0xFF6B54;
inline constexpr QRgb gold800 = 0x8A5A00;
inline constexpr QRgb gold300 = 0xFFC23C;
inline constexpr QRgb green500 = 0x22C55E;
inline constexpr QRgb green400 = 0x4ADE80;
inline constexpr QRgb amber700 = 0xB45309;
inline constexpr QRgb amber400 = 0xFBBF24;
inline constexpr QRgb amber500 = 0xF59E0B;
inline constexpr QRgb red500 = 0xEF4444;
inline constexpr QRgb cream100 = 0xFFF3D1;
}  // namespace primitive

struct ShellPalette {
    // Text and fills that follow the appearance.
    static constexpr Color ink = dynamicColor(primitive::ink, primitive::zinc100);  // primary text, primary fills
    static constexpr Color inkFaint = ink.opacity(0.45);                           // faint icons, fallback swatches
    static constexpr Color muted = dynamicColor(primitive::zinc500, primitive::zinc400);  // secondary text
    static constexpr Color paper = dynamicColor(primitive::zinc50, primitive::zinc950);   // page background
    static constexpr Color surface = dynamicColor(primitive::white, primitive::zinc850);  // cards, fields
    static constexpr Color sidebar = dynamicColor(primitive::white, primitive::zinc900);
    static constexpr Color line = dynamicColor(primitive::zinc200, primitive::zinc700);      // borders
    static constexpr Color hairline = dynamicColor(primitive::zinc200, primitive::zinc800);  // dots of dotted paper
    static constexpr Color wash = dynamicColor(primitive::zinc100, primitive::zinc800);      // hover and pressed fills
    static constexpr Color accent = dynamicColor(primitive::blue500, primitive::blue300);
    static constexpr Color gold = dynamicColor(primitive::gold800, primitive::gold300);
    static constexpr Color success = dynamicColor(primitive::green500, primitive::green400);
    static constexpr Color warning = dynamicColor(primitive::amber700, primitive::amber400);

    // Hues that stay the same in both appearances.
    static constexpr Color blue = Color::fixed(primitive::blue500);
    static constexpr Color violet = Color::fixed(primitive::violet400);
    static constexpr Color orange = Color::fixed(primitive::orange300);
    static constexpr Color coral = Color::fixed(primitive::coral400);
    static constexpr Color danger = coral;
    static constexpr Color inkFixed = Color::fixed(primitive::ink);
    static constexpr Color paperFixed = Color::fixed(primitive::zinc50);
    static constexpr Color red = Color::fixed(primitive::red500);
    static constexpr Color amber = Color::fixed(primitive::amber500);
    static constexpr Color green = Color::fixed(primitive::green500);

    // Roles the kit adds for states the designs leave to the platform.
    static constexpr Color focusRing = accent;
    static constexpr Color clear = Color();
};

// The flat offset shadow behind cards: #1A1A1A, pure black in the dark appearance.
inline constexpr Color solidShadowInk = dynamicColor(primitive::ink, primitive::black);

// The today room's cream and gold.
inline constexpr Color roomCream = Color::fixed(primitive::cream100);
inline constexpr Color roomGold = Color::fixed(primitive::gold300);

// The palette stock Qt widgets draw with, made from the same tokens.
QPalette widgetPalette(ColorScheme scheme);

}  // namespace velmora
