#pragma once
// The user's choice of each of the four global shortcuts (the coach's quick key, message someone
// in the app and from anywhere, open the calendar from anywhere): stored as JSON in the user
// defaults, absent while the default applies, shown as modifier symbols, and checked against
// what else already uses a key combination.
#include <QHash>
#include <QtCore/qnamespace.h>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

#include "foundation/enum_table.h"
#include "foundation/json_coding.h"

namespace velmora {

class UserDefaults;

struct QuickKeyChoice {
    enum class Slot { quick, messageHere, messageAnywhere, calendarAnywhere };

    std::uint32_t keyCode = 49;         // the stored virtual key code
    std::uint32_t modifiers = 0x1000;   // command 256, shift 512, option 2048, control 4096
    QString key = QStringLiteral("Space");  // the key as shown

    static QuickKeyChoice fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const QuickKeyChoice&, const QuickKeyChoice&) = default;

    // The slot's user-defaults key, default and clash label.
    static QString defaultsKey(Slot slot);
    static QuickKeyChoice defaultChoice(Slot slot);
    static QString clashLabel(Slot slot);

    // The stored choice when it decodes, else the slot's default.
    static QuickKeyChoice stored(Slot slot, const UserDefaults& defaults);
    static QuickKeyChoice quickCapture(const UserDefaults& defaults);
    // Saving the slot's default removes the entry; anything else is stored as JSON.
    static void save(Slot slot, const QuickKeyChoice& choice, UserDefaults& defaults);
    static void saveQuickCapture(const QuickKeyChoice& choice, UserDefaults& defaults);

    // ⌃ ⌥ ⇧ ⌘ for the modifiers held, in that order, then the key.
    static QString symbolText(const QuickKeyChoice& choice);
    // The stored modifier mask of this desktop's modifier flags (through platform/key_codes.h).
    static std::uint16_t carbonModifiers(Qt::KeyboardModifiers flags);
    // What the combination would collide with, as a short phrase; none when it is free.
    static std::optional<QString> clashDescription(std::uint32_t keyCode, std::uint32_t modifiers, Slot slot,
                                                   const UserDefaults& defaults);

    // Key code to name: the Go menu's option-command sections, command's own shortcuts, the
    // function keys and the keys without a printable character.
    static const QHash<std::uint32_t, QString>& goMenuKeys();
    static const QHash<std::uint32_t, QString>& commandKeys();
    static const QHash<std::uint32_t, QString>& functionKeyNames();
    static const QHash<std::uint32_t, QString>& namedKeys();
};

template <>
struct EnumTable<QuickKeyChoice::Slot> {
    static constexpr std::array values{EnumCase{QuickKeyChoice::Slot::quick, "quick"},
                                       EnumCase{QuickKeyChoice::Slot::messageHere, "messageHere"},
                                       EnumCase{QuickKeyChoice::Slot::messageAnywhere, "messageAnywhere"},
                                       EnumCase{QuickKeyChoice::Slot::calendarAnywhere, "calendarAnywhere"}};
};

}  // namespace velmora
