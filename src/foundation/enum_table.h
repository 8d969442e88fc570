#pragma once
// Enumerations with raw text values. Each enum declares one table:
//
//   template <> struct velmora::EnumTable<TaskStatus> {
//       static constexpr std::array values{EnumCase{TaskStatus::todo, "todo"}, ...};
//       static constexpr TaskStatus fallback = TaskStatus::todo;   // only for lenient enums
//   };
//
// Lenient enums (those with a `fallback`) decode unknown text to the fallback, compared
// exactly (case-sensitive, no trimming). Strict construction from text never falls back.

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace velmora {

template <class E>
struct EnumCase {
    E value;
    const char* raw;
};
template <class E>
EnumCase(E, const char*) -> EnumCase<E>;

template <class E>
struct EnumTable;

template <class E>
concept RawEnum = requires { EnumTable<E>::values; };

template <class E>
concept LenientEnum = RawEnum<E> && requires { { EnumTable<E>::fallback } -> std::convertible_to<E>; };

template <RawEnum E>
QLatin1StringView rawValue(E value) {
    for (const auto& c : EnumTable<E>::values)
        if (c.value == value) return QLatin1StringView(c.raw);
    return {};
}

// Strict: the case whose raw text equals `text` exactly, or none.
template <RawEnum E>
std::optional<E> enumFromRaw(QStringView text) {
    for (const auto& c : EnumTable<E>::values)
        if (text == QLatin1StringView(c.raw)) return c.value;
    return std::nullopt;
}

// The shared lenient rule: an exact match, otherwise the enum's fallback.
template <LenientEnum E>
E enumFromRawLenient(QStringView text) {
    if (auto e = enumFromRaw<E>(text)) return *e;
    return EnumTable<E>::fallback;
}

// All cases in table order (for the enums that list their cases).
template <RawEnum E>
constexpr auto allCases() {
    std::array<E, EnumTable<E>::values.size()> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = EnumTable<E>::values[i].value;
    return out;
}

}  // namespace velmora
