#pragma once
// The process-wide cache of compiled regular expressions that every sentence reader uses, and the
// text of a capture group.
//
// Patterns are written in ICU syntax, as the readers' word lists are. The cache compiles each one
// the same way: Unicode properties on (\b, \w, \d and \s are Unicode, as in ICU) and "(*ANY)"
// in front, so every Unicode line break ends a line for ".", "^" and "$". Patterns over 1,000
// characters are interpreted rather than compiled to machine code.
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>

#include <optional>

namespace velmora::Rx {

class Cache {
public:
    // The compiled pattern, or none when it does not compile. Entries are keyed by the options'
    // numeric value, "|" and the pattern; each is compiled once, under the cache's lock, and kept
    // for the life of the process. A pattern that fails to compile is not stored, so it is tried
    // again on the next request. Callable from any thread.
    static std::optional<QRegularExpression> regex(const QString& pattern,
                                                   QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption);
    // Whether the entry is stored (for tests of what a failure leaves behind).
    static bool contains(const QString& pattern, QRegularExpression::PatternOptions options);
};

// The leftmost match of a pattern compiled through the cache (case-insensitive unless told
// otherwise); none when there is no match or the pattern does not compile.
std::optional<QRegularExpressionMatch> firstMatch(const QString& pattern, const QString& text,
                                                  QRegularExpression::PatternOptions options =
                                                      QRegularExpression::CaseInsensitiveOption);

// How many times the pattern matches in the text, left to right without overlaps (case-insensitive
// unless told otherwise); 0 when the pattern does not compile.
qsizetype countMatches(const QString& pattern, const QString& text,
                       QRegularExpression::PatternOptions options = QRegularExpression::CaseInsensitiveOption);

// The text of a capture group (0 for the whole match), or none when the number is beyond the
// match's groups or the group took no part in the match.
std::optional<QString> group(const QRegularExpressionMatch& match, int number, const QString& text);

}  // namespace velmora::Rx
