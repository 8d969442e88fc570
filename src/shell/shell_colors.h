#pragma once
// Colours only the main window's shell uses, named from the kit's primitives.
#include "ui/palette.h"

namespace velmora {

// The team face's sidebar: a cool off-white, the work sidebar's zinc in the dark.
inline constexpr Color teamSidebarColor = dynamicColor(0xF6F6F7, primitive::zinc900);

}  // namespace velmora
