#pragma once
// The address rules of booking links: how typed text becomes an address, when an address is
// refused, and how one is suggested from a link's title.
#include <QString>

#include <optional>

namespace velmora {

struct BookingSlug {
    static constexpr qsizetype maxLength = 48;
    static constexpr qsizetype minLength = 3;

    // a-z, 0-9 and single dashes, at most 48 long, no leading dash; a trailing dash stays so
    // that an address being typed keeps it until the next character arrives.
    static QString normalize(const QString& text);
    static std::optional<QString> problemFor(const QString& text);
    // The title's address (cut to 43 characters, "meeting" when empty) + "-" + 4 random characters.
    static QString suggestionFrom(const QString& title);
};

}  // namespace velmora
