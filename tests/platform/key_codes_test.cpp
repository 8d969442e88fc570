#include "platform/key_codes.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace storedModifiers;

// The X11 core modifier bits.
constexpr unsigned int ShiftMask = 1 << 0;
constexpr unsigned int ControlMask = 1 << 2;
constexpr unsigned int Mod1Mask = 1 << 3;
constexpr unsigned int Mod4Mask = 1 << 6;

TEST(KeyCodes, StoredShortcutsTranslateToThisDesktop) {
    struct Case {
        const char* name;
        std::uint32_t keyCode;
        std::uint32_t mask;
        QString sequence;
        unsigned int x11Mask;
    };
    const std::vector<Case> cases{
        {"fixed capture key", 32, command | option, QStringLiteral("Ctrl+Alt+U"), ControlMask | Mod1Mask},
        {"default quick key", 49, control, QStringLiteral("Ctrl+Space"), ControlMask},
        {"shift and command", 0, shift | command, QStringLiteral("Ctrl+Shift+A"), ControlMask | ShiftMask},
        {"command and control stay apart", 40, command | control, QStringLiteral("Meta+Ctrl+K"), ControlMask | Mod4Mask},
        {"caps lock is ignored", 122, capsLock | option, QStringLiteral("Alt+F1"), unsigned(Mod1Mask)},
        {"digits keep their odd codes", 22, control, QStringLiteral("Ctrl+6"), ControlMask},
        {"arrow", 126, option | shift, QStringLiteral("Alt+Shift+Up"), ShiftMask | Mod1Mask},
        {"no key for the code", 10, control, QString(), ControlMask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keySequence(c.keyCode, c.mask).toString(QKeySequence::PortableText), c.sequence);
        EXPECT_EQ(x11ModifierMask(c.mask), c.x11Mask);
    }
}

TEST(KeyCodes, RecordedShortcutsReadBackTheSame) {
    for (const Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::AltModifier,
          Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier, Qt::KeyboardModifiers(Qt::AltModifier)}) {
        SCOPED_TRACE(int(mods));
        EXPECT_EQ(qtModifiers(storedModifierMask(mods)), mods);
    }
    for (const Qt::Key key : {Qt::Key_U, Qt::Key_Space, Qt::Key_5, Qt::Key_F12, Qt::Key_Left}) {
        SCOPED_TRACE(int(key));
        const auto code = keyCodeForQtKey(key);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(keyCodeEntry(*code)->qtKey, key);
    }
    EXPECT_EQ(keyCodeEntry(49)->text, std::string("Space"));
}

}  // namespace
}  // namespace velmora
