#pragma once
// Stored shortcuts keep the original keyboard's virtual key codes and its modifier masks (the
// values in "focus.quickKey.choice" and the fixed capture key). This is the one table that
// turns them into keys of this desktop: X11 key symbols for the grabs, Qt keys and modifiers for
// display and in-app shortcuts.
#include <QKeySequence>
#include <QString>
#include <Qt>
#include <cstdint>
#include <optional>

namespace velmora {

// The stored modifier bits.
namespace storedModifiers {
inline constexpr std::uint32_t command = 0x0100;
inline constexpr std::uint32_t shift = 0x0200;
inline constexpr std::uint32_t capsLock = 0x0400;
inline constexpr std::uint32_t option = 0x0800;
inline constexpr std::uint32_t control = 0x1000;
}  // namespace storedModifiers

struct KeyCodeEntry {
    std::uint32_t keyCode;  // the stored virtual key code
    unsigned long keysym;   // the X11 key symbol
    Qt::Key qtKey;
    const char* text;  // display text of the key, as the shortcut settings show it
};

// The entry of a stored key code; none for a code no keyboard here can produce.
std::optional<KeyCodeEntry> keyCodeEntry(std::uint32_t keyCode);
// The stored key code of a Qt key (for recording a new shortcut); none when the table lacks it.
std::optional<std::uint32_t> keyCodeForQtKey(Qt::Key key);

// Command and control both read as Ctrl (this desktop has no command key); when a shortcut holds
// both, control becomes Meta so the two stay apart. Option reads as Alt. Caps lock is dropped.
Qt::KeyboardModifiers qtModifiers(std::uint32_t storedMask);
std::uint32_t storedModifierMask(Qt::KeyboardModifiers modifiers);

// The X11 modifier state of a stored mask (ShiftMask, ControlMask, Mod1Mask for Alt, Mod4Mask for Meta).
unsigned int x11ModifierMask(std::uint32_t storedMask);

// The shortcut as this desktop writes it ("Ctrl+Alt+U"); empty for an unknown key code.
QKeySequence keySequence(std::uint32_t keyCode, std::uint32_t storedMask);

}  // namespace velmora
