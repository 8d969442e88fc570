#pragma once
// The text forms the sentence readers compare and search. Each form has exactly one function
// here; every reader (task and event sentences, bulk edits, typed times) uses these and no
// other spelling of the same rule.
#include <QString>
#include <QStringView>

#include <optional>

namespace velmora {

// Full Unicode lower-casing, locale-independent (a character may become several: "İ" gives
// "i̇").
QString lowerCased(const QString& text);
// The text with its first character (grapheme) fully upper-cased ("ß" gives "SS") and the rest
// unchanged.
QString upperCasedFirst(const QString& text);

// The folded form of a sentence: per character, canonical decomposition with the non-spacing
// marks dropped, case-folded, recomposed; then each of ’ ‘ ‛ ´ ` becomes "'". A character whose
// fold would change its UTF-16 length keeps its lower-case form (or itself), so the folded text
// has exactly the input's length and ranges found in it apply to the input unchanged.
QString foldedForm(const QString& text);
// The folded form of a name or word that is compared or built into a pattern, not cut from:
// recomposed first, so a decomposed accent folds away as a precomposed one does.
QString foldedKey(const QString& text);

// Canonical composition (NFC). Texts that are compared for equality are compared in this form.
QString canonicalForm(const QString& text);
bool canonicallyEqual(const QString& a, const QString& b);

// User-perceived characters (grapheme clusters): what minimum and maximum lengths count.
qsizetype characterCount(const QString& text);

// An optional sign and ASCII digits that fit a signed 64-bit integer, nothing around them.
std::optional<qint64> decimalInteger(QStringView text);
// An optional sign, ASCII digits and an optional "." with more digits, read in the C locale; none
// when it is not that or not finite.
std::optional<double> decimalNumber(QStringView text);
// The nearest whole number (halves away from zero), none when it does not fit 64 bits.
std::optional<qint64> roundedToInteger(double value);

// Trims the characters of the "white space" set without line breaks: tab and the space
// separators (Unicode Zs). QString::trimmed() is the set with line breaks.
QString trimmedOfSpaces(const QString& text);

}  // namespace velmora
