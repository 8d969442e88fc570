#pragma once
// Whether a typed text is an address the app can invite, in its canonical form.
#include <QString>

#include <optional>

namespace velmora {

// The reserved domain of AI teammates' made-up addresses (under ".invalid", so no mail can ever
// reach one). Wherever such an address is made or recognised, it is this one.
inline constexpr QLatin1StringView aiMemberEmailDomain{"ai.velmora.invalid"};

// Trimmed, lower-cased, trailing ",", ";" and "." dropped; none unless it has exactly one "@"
// with a local part (not starting with "+" or ".") and a dotted domain (not starting with "."),
// no space, and is not an AI teammate's address.
std::optional<QString> normalizedGuestEmail(const QString& text);

}  // namespace velmora
