#include "capture/quick_key_choice.h"

#include <limits>

#include "foundation/user_defaults.h"
#include "platform/key_codes.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
using Slot = QuickKeyChoice::Slot;

constexpr std::uint32_t kCommand = storedModifiers::command;
constexpr std::uint32_t kOptionCommand = storedModifiers::option | storedModifiers::command;

std::uint32_t unsignedField(const JsonIn& in, QLatin1StringView key) {
    const qint64 value = in.required<qint64>(key);
    if (value < 0 || value > qint64(std::numeric_limits<std::uint32_t>::max())) in.fail(key, u"out of range"_s);
    return std::uint32_t(value);
}
}  // namespace

QuickKeyChoice QuickKeyChoice::fromJson(const JsonIn& in) {
    return {.keyCode = unsignedField(in, "keyCode"_L1),
            .modifiers = unsignedField(in, "modifiers"_L1),
            .key = in.required<QString>("key"_L1)};
}

void QuickKeyChoice::toJson(JsonOut& out) const {
    out.write("keyCode"_L1, qint64(keyCode));
    out.write("modifiers"_L1, qint64(modifiers));
    out.write("key"_L1, key);
}

QString QuickKeyChoice::defaultsKey(Slot slot) {
    switch (slot) {
    case Slot::quick: return u"focus.quickKey.choice"_s;
    case Slot::messageHere: return u"chat.messageKey.here"_s;
    case Slot::messageAnywhere: return u"chat.messageKey.anywhere"_s;
    case Slot::calendarAnywhere: return u"calendar.key.anywhere"_s;
    }
    return {};
}

QuickKeyChoice QuickKeyChoice::defaultChoice(Slot slot) {
    switch (slot) {
    case Slot::quick: return {49, storedModifiers::control, u"Space"_s};
    case Slot::messageHere: return {38, kCommand, u"J"_s};
    case Slot::messageAnywhere: return {38, kOptionCommand, u"J"_s};
    case Slot::calendarAnywhere: return {8, kOptionCommand, u"C"_s};
    }
    return {};
}

QString QuickKeyChoice::clashLabel(Slot slot) {
    switch (slot) {
    case Slot::quick: return u"the coach's key"_s;
    case Slot::messageHere: return u"Message someone, in Velmora"_s;
    case Slot::messageAnywhere: return u"Message someone, from any app"_s;
    case Slot::calendarAnywhere: return u"Open the calendar, from any app"_s;
    }
    return {};
}

QuickKeyChoice QuickKeyChoice::stored(Slot slot, const UserDefaults& defaults) {
    if (const auto data = defaults.data(defaultsKey(slot))) {
        try {
            return decodeJsonBytes<QuickKeyChoice>(*data);
        } catch (const JsonDecodeError&) {
        }
    }
    return defaultChoice(slot);
}

QuickKeyChoice QuickKeyChoice::quickCapture(const UserDefaults& defaults) { return stored(Slot::quick, defaults); }

void QuickKeyChoice::save(Slot slot, const QuickKeyChoice& choice, UserDefaults& defaults) {
    if (choice == defaultChoice(slot)) {
        defaults.remove(defaultsKey(slot));
        return;
    }
    defaults.setValue(defaultsKey(slot), jsonBytes(encodeJson(choice)));
}

void QuickKeyChoice::saveQuickCapture(const QuickKeyChoice& choice, UserDefaults& defaults) {
    save(Slot::quick, choice, defaults);
}

QString QuickKeyChoice::symbolText(const QuickKeyChoice& choice) {
    QString text;
    if (choice.modifiers & storedModifiers::control) text += u"⌃"_s;
    if (choice.modifiers & storedModifiers::option) text += u"⌥"_s;
    if (choice.modifiers & storedModifiers::shift) text += u"⇧"_s;
    if (choice.modifiers & storedModifiers::command) text += u"⌘"_s;
    return text + choice.key;
}

std::uint16_t QuickKeyChoice::carbonModifiers(Qt::KeyboardModifiers flags) {
    const std::uint32_t known = storedModifiers::control | storedModifiers::option | storedModifiers::shift |
                                storedModifiers::command;
    return std::uint16_t(storedModifierMask(flags) & known);
}

std::optional<QString> QuickKeyChoice::clashDescription(std::uint32_t keyCode, std::uint32_t modifiers, Slot slot,
                                                        const UserDefaults& defaults) {
    for (const Slot other : allCases<Slot>()) {
        if (other == slot) continue;
        const QuickKeyChoice current = stored(other, defaults);
        if (current.keyCode == keyCode && current.modifiers == modifiers) return clashLabel(other);
    }
    if (modifiers == kOptionCommand) {
        if (const auto section = goMenuKeys().constFind(keyCode); section != goMenuKeys().cend()) {
            // The calendar key may take the Go menu's own calendar combination.
            if (!(slot == Slot::calendarAnywhere && *section == u"Calendar"_s))
                return u"the Go menu ("_s + *section + u')';
        }
    }
    if (modifiers == kCommand && slot == Slot::messageHere) {
        if (const auto name = commandKeys().constFind(keyCode); name != commandKeys().cend()) return *name;
    }
    switch (keyCode) {
    case 4:
    case 12:
    case 13:
    case 46:
    case 48:
        if (modifiers == kCommand) return u"macOS"_s;
        break;
    case 32:
        if (modifiers == kOptionCommand) return u"Velmora, it already does this"_s;
        break;
    case 40:
        if (modifiers == kOptionCommand) return u"Velmora's search"_s;
        break;
    case 49:
        if (modifiers == kCommand) return u"Spotlight"_s;
        if (modifiers == kOptionCommand) return u"the Finder search"_s;
        break;
    default: break;
    }
    return std::nullopt;
}

const QHash<std::uint32_t, QString>& QuickKeyChoice::goMenuKeys() {
    static const QHash<std::uint32_t, QString> table{
        {8, u"Calendar"_s},  {2, u"Dashboard"_s},   {34, u"Inbox"_s},  {35, u"Projects"_s},
        {0, u"Areas"_s},     {1, u"Scheduling"_s},  {46, u"Meetings"_s}, {17, u"Team"_s},
        {6, u"Automations"_s}, {15, u"Reports"_s},  {43, u"Settings"_s}, {7, u"Work and Team"_s},
    };
    return table;
}

const QHash<std::uint32_t, QString>& QuickKeyChoice::commandKeys() {
    static const QHash<std::uint32_t, QString> table{
        {0, u"Select All"_s}, {8, u"Copy"_s},  {9, u"Paste"_s},  {7, u"Cut"_s},    {6, u"Undo"_s},
        {3, u"Find"_s},       {40, u"Velmora's search"_s},      {45, u"New"_s},  {31, u"Open"_s},
        {15, u"Reload"_s},    {1, u"Save"_s},  {35, u"Print"_s}, {43, u"Settings"_s}, {29, u"a menu in Velmora"_s},
    };
    return table;
}

const QHash<std::uint32_t, QString>& QuickKeyChoice::functionKeyNames() {
    static const QHash<std::uint32_t, QString> table{
        {122, u"F1"_s},  {120, u"F2"_s},  {99, u"F3"_s},   {118, u"F4"_s},  {96, u"F5"_s},
        {97, u"F6"_s},   {98, u"F7"_s},   {100, u"F8"_s},  {101, u"F9"_s},  {109, u"F10"_s},
        {103, u"F11"_s}, {111, u"F12"_s}, {105, u"F13"_s}, {107, u"F14"_s}, {113, u"F15"_s},
        {106, u"F16"_s}, {64, u"F17"_s},  {79, u"F18"_s},  {80, u"F19"_s},
    };
    return table;
}

const QHash<std::uint32_t, QString>& QuickKeyChoice::namedKeys() {
    static const QHash<std::uint32_t, QString> table{
        {49, u"Space"_s}, {36, u"↩"_s}, {48, u"⇥"_s}, {51, u"⌫"_s},
        {123, u"←"_s},    {124, u"→"_s}, {126, u"↑"_s}, {125, u"↓"_s},
    };
    return table;
}

}  // namespace velmora
