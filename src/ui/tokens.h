#pragma once
// Shared measures of the kit: the radii, spacings, line widths, opacities and durations that
// many controls repeat. A measure that only one control uses lives in that control's style
// struct instead; either way nothing inside a paintEvent is a bare number.
#include <chrono>

namespace velmora {

namespace Radius {
inline constexpr double keyCap = 4;      // key caps, small badges
inline constexpr double tile = 6;        // picker rows, segments, small tiles
inline constexpr double iconTile = 7;    // icon tiles in menus
inline constexpr double control = 8;     // buttons, search fields
inline constexpr double field = 9;       // filter fields, chips, segmented bars, menu rows
inline constexpr double card = 11;       // image thumbnails, lightbox
inline constexpr double sheet = 17;      // modal cards, the sign-in card
inline constexpr double aiFaceFraction = 0.32;  // an AI avatar's corner radius, per side length
}  // namespace Radius

namespace Spacing {
inline constexpr double hairline = 1;
inline constexpr double xxs = 2;
inline constexpr double xs = 4;
inline constexpr double s = 6;
inline constexpr double m = 8;
inline constexpr double l = 10;
inline constexpr double xl = 16;
inline constexpr double page = 24;
inline constexpr double modalMargin = 28;
}  // namespace Spacing

namespace Stroke {
inline constexpr double hairline = 1;
inline constexpr double card = 2;
}  // namespace Stroke

namespace Opacity {
inline constexpr double disabled = 0.45;
inline constexpr double dim = 0.28;
}  // namespace Opacity

namespace Duration {
using ms = std::chrono::milliseconds;
inline constexpr ms overlayFade{140};
inline constexpr ms checkDraw{220};
inline constexpr ms strike{300};
}  // namespace Duration

}  // namespace velmora
