#pragma once
// Small pieces of the kit only the main window's shell uses.
#include "ui/palette.h"
#include "ui/themed.h"
#include "ui/typography.h"

namespace velmora {

// The team face's sidebar: a cool off-white, the work sidebar's zinc in the dark.
inline constexpr Color teamSidebarColor = dynamicColor(0xF6F6F7, primitive::zinc900);

// A label that wraps onto as many lines as its width needs.
inline KitLabel* wrappedLabel(const QString& text, const TextStyle& style, const Color& color, QWidget* parent) {
    auto* label = new KitLabel(text, style, color, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace velmora
