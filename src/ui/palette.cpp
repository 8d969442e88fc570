#include "ui/palette.h"

namespace velmora {

QPalette widgetPalette(ColorScheme scheme) {
    const auto c = [scheme](const Color& color) { return color.resolve(scheme); };
    QPalette p;
    p.setColor(QPalette::Window, c(ShellPalette::paper));
    p.setColor(QPalette::WindowText, c(ShellPalette::ink));
    p.setColor(QPalette::Base, c(ShellPalette::surface));
    p.setColor(QPalette::AlternateBase, c(ShellPalette::paper));
    p.setColor(QPalette::Text, c(ShellPalette::ink));
    p.setColor(QPalette::Button, c(ShellPalette::surface));
    p.setColor(QPalette::ButtonText, c(ShellPalette::ink));
    p.setColor(QPalette::ToolTipBase, c(ShellPalette::surface));
    p.setColor(QPalette::ToolTipText, c(ShellPalette::ink));
    p.setColor(QPalette::PlaceholderText, c(ShellPalette::muted));
    p.setColor(QPalette::Mid, c(ShellPalette::line));
    p.setColor(QPalette::Midlight, c(ShellPalette::line));
    p.setColor(QPalette::Light, c(ShellPalette::surface));
    p.setColor(QPalette::Dark, c(ShellPalette::muted));
    p.setColor(QPalette::Shadow, c(solidShadowInk));
    p.setColor(QPalette::Highlight, c(ShellPalette::accent));
    p.setColor(QPalette::HighlightedText, c(Color::fixed(primitive::white)));
    p.setColor(QPalette::Link, c(ShellPalette::accent));
    p.setColor(QPalette::BrightText, c(ShellPalette::coral));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c(ShellPalette::muted));
    return p;
}

}  // namespace velmora
