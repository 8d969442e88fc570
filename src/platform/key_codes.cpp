#include "platform/key_codes.h"

#include <X11/X.h>
#include <X11/keysym.h>
#include <array>

namespace velmora {

namespace {
// clang-format off
constexpr std::array kKeys{
    KeyCodeEntry{0, XK_a, Qt::Key_A, "A"}, KeyCodeEntry{1, XK_s, Qt::Key_S, "S"},
    KeyCodeEntry{2, XK_d, Qt::Key_D, "D"}, KeyCodeEntry{3, XK_f, Qt::Key_F, "F"},
    KeyCodeEntry{4, XK_h, Qt::Key_H, "H"}, KeyCodeEntry{5, XK_g, Qt::Key_G, "G"},
    KeyCodeEntry{6, XK_z, Qt::Key_Z, "Z"}, KeyCodeEntry{7, XK_x, Qt::Key_X, "X"},
    KeyCodeEntry{8, XK_c, Qt::Key_C, "C"}, KeyCodeEntry{9, XK_v, Qt::Key_V, "V"},
    KeyCodeEntry{11, XK_b, Qt::Key_B, "B"}, KeyCodeEntry{12, XK_q, Qt::Key_Q, "Q"},
    KeyCodeEntry{13, XK_w, Qt::Key_W, "W"}, KeyCodeEntry{14, XK_e, Qt::Key_E, "E"},
    KeyCodeEntry{15, XK_r, Qt::Key_R, "R"}, KeyCodeEntry{16, XK_y, Qt::Key_Y, "Y"},
    KeyCodeEntry{17, XK_t, Qt::Key_T, "T"}, KeyCodeEntry{18, XK_1, Qt::Key_1, "1"},
    KeyCodeEntry{19, XK_2, Qt::Key_2, "2"}, KeyCodeEntry{20, XK_3, Qt::Key_3, "3"},
    KeyCodeEntry{21, XK_4, Qt::Key_4, "4"}, KeyCodeEntry{22, XK_6, Qt::Key_6, "6"},
    KeyCodeEntry{23, XK_5, Qt::Key_5, "5"}, KeyCodeEntry{24, XK_equal, Qt::Key_Equal, "="},
    KeyCodeEntry{25, XK_9, Qt::Key_9, "9"}, KeyCodeEntry{26, XK_7, Qt::Key_7, "7"},
    KeyCodeEntry{27, XK_minus, Qt::Key_Minus, "-"}, KeyCodeEntry{28, XK_8, Qt::Key_8, "8"},
    KeyCodeEntry{29, XK_0, Qt::Key_0, "0"}, KeyCodeEntry{30, XK_bracketright, Qt::Key_BracketRight, "]"},
    KeyCodeEntry{31, XK_o, Qt::Key_O, "O"}, KeyCodeEntry{32, XK_u, Qt::Key_U, "U"},
    KeyCodeEntry{33, XK_bracketleft, Qt::Key_BracketLeft, "["}, KeyCodeEntry{34, XK_i, Qt::Key_I, "I"},
    KeyCodeEntry{35, XK_p, Qt::Key_P, "P"}, KeyCodeEntry{36, XK_Return, Qt::Key_Return, "Return"},
    KeyCodeEntry{37, XK_l, Qt::Key_L, "L"}, KeyCodeEntry{38, XK_j, Qt::Key_J, "J"},
    KeyCodeEntry{39, XK_apostrophe, Qt::Key_Apostrophe, "'"}, KeyCodeEntry{40, XK_k, Qt::Key_K, "K"},
    KeyCodeEntry{41, XK_semicolon, Qt::Key_Semicolon, ";"}, KeyCodeEntry{42, XK_backslash, Qt::Key_Backslash, "\\"},
    KeyCodeEntry{43, XK_comma, Qt::Key_Comma, ","}, KeyCodeEntry{44, XK_slash, Qt::Key_Slash, "/"},
    KeyCodeEntry{45, XK_n, Qt::Key_N, "N"}, KeyCodeEntry{46, XK_m, Qt::Key_M, "M"},
    KeyCodeEntry{47, XK_period, Qt::Key_Period, "."}, KeyCodeEntry{48, XK_Tab, Qt::Key_Tab, "Tab"},
    KeyCodeEntry{49, XK_space, Qt::Key_Space, "Space"}, KeyCodeEntry{50, XK_grave, Qt::Key_QuoteLeft, "`"},
    KeyCodeEntry{51, XK_BackSpace, Qt::Key_Backspace, "Delete"}, KeyCodeEntry{53, XK_Escape, Qt::Key_Escape, "Escape"},
    KeyCodeEntry{96, XK_F5, Qt::Key_F5, "F5"}, KeyCodeEntry{97, XK_F6, Qt::Key_F6, "F6"},
    KeyCodeEntry{98, XK_F7, Qt::Key_F7, "F7"}, KeyCodeEntry{99, XK_F3, Qt::Key_F3, "F3"},
    KeyCodeEntry{100, XK_F8, Qt::Key_F8, "F8"}, KeyCodeEntry{101, XK_F9, Qt::Key_F9, "F9"},
    KeyCodeEntry{103, XK_F11, Qt::Key_F11, "F11"}, KeyCodeEntry{105, XK_F13, Qt::Key_F13, "F13"},
    KeyCodeEntry{106, XK_F16, Qt::Key_F16, "F16"}, KeyCodeEntry{107, XK_F14, Qt::Key_F14, "F14"},
    KeyCodeEntry{109, XK_F10, Qt::Key_F10, "F10"}, KeyCodeEntry{111, XK_F12, Qt::Key_F12, "F12"},
    KeyCodeEntry{113, XK_F15, Qt::Key_F15, "F15"}, KeyCodeEntry{114, XK_Help, Qt::Key_Help, "Help"},
    KeyCodeEntry{115, XK_Home, Qt::Key_Home, "Home"}, KeyCodeEntry{116, XK_Prior, Qt::Key_PageUp, "Page Up"},
    KeyCodeEntry{117, XK_Delete, Qt::Key_Delete, "Forward Delete"}, KeyCodeEntry{118, XK_F4, Qt::Key_F4, "F4"},
    KeyCodeEntry{119, XK_End, Qt::Key_End, "End"}, KeyCodeEntry{120, XK_F2, Qt::Key_F2, "F2"},
    KeyCodeEntry{121, XK_Next, Qt::Key_PageDown, "Page Down"}, KeyCodeEntry{122, XK_F1, Qt::Key_F1, "F1"},
    KeyCodeEntry{123, XK_Left, Qt::Key_Left, "Left"}, KeyCodeEntry{124, XK_Right, Qt::Key_Right, "Right"},
    KeyCodeEntry{125, XK_Down, Qt::Key_Down, "Down"}, KeyCodeEntry{126, XK_Up, Qt::Key_Up, "Up"},
    KeyCodeEntry{64, XK_F17, Qt::Key_F17, "F17"}, KeyCodeEntry{79, XK_F18, Qt::Key_F18, "F18"},
    KeyCodeEntry{80, XK_F19, Qt::Key_F19, "F19"}, KeyCodeEntry{90, XK_F20, Qt::Key_F20, "F20"},
};
// clang-format on

bool has(std::uint32_t mask, std::uint32_t bit) { return (mask & bit) != 0; }
}  // namespace

std::optional<KeyCodeEntry> keyCodeEntry(std::uint32_t keyCode) {
    for (const auto& entry : kKeys)
        if (entry.keyCode == keyCode) return entry;
    return std::nullopt;
}

std::optional<std::uint32_t> keyCodeForQtKey(Qt::Key key) {
    for (const auto& entry : kKeys)
        if (entry.qtKey == key) return entry.keyCode;
    return std::nullopt;
}

Qt::KeyboardModifiers qtModifiers(std::uint32_t mask) {
    Qt::KeyboardModifiers result;
    const bool command = has(mask, storedModifiers::command);
    const bool control = has(mask, storedModifiers::control);
    if (command || control) result |= Qt::ControlModifier;
    if (command && control) result |= Qt::MetaModifier;
    if (has(mask, storedModifiers::option)) result |= Qt::AltModifier;
    if (has(mask, storedModifiers::shift)) result |= Qt::ShiftModifier;
    return result;
}

std::uint32_t storedModifierMask(Qt::KeyboardModifiers modifiers) {
    std::uint32_t mask = 0;
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool meta = modifiers.testFlag(Qt::MetaModifier);
    if (ctrl && meta) mask |= storedModifiers::command | storedModifiers::control;
    else if (ctrl || meta) mask |= storedModifiers::control;
    if (modifiers.testFlag(Qt::AltModifier)) mask |= storedModifiers::option;
    if (modifiers.testFlag(Qt::ShiftModifier)) mask |= storedModifiers::shift;
    return mask;
}

unsigned int x11ModifierMask(std::uint32_t storedMask) {
    const Qt::KeyboardModifiers mods = qtModifiers(storedMask);
    unsigned int x = 0;
    if (mods.testFlag(Qt::ShiftModifier)) x |= ShiftMask;
    if (mods.testFlag(Qt::ControlModifier)) x |= ControlMask;
    if (mods.testFlag(Qt::AltModifier)) x |= Mod1Mask;
    if (mods.testFlag(Qt::MetaModifier)) x |= Mod4Mask;
    return x;
}

QKeySequence keySequence(std::uint32_t keyCode, std::uint32_t storedMask) {
    const auto entry = keyCodeEntry(keyCode);
    if (!entry) return {};
    return QKeySequence(QKeyCombination(qtModifiers(storedMask), entry->qtKey));
}

}  // namespace velmora
