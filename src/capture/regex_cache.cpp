#include "capture/regex_cache.h"

#include <QHash>

#include <mutex>

namespace velmora::Rx {
using namespace Qt::StringLiterals;

namespace {
// Longer patterns (the phrase lists of hundreds of alternatives) are matched by the interpreter:
// compiling them to machine code costs milliseconds on first use, far more than it saves on
// sentences of one line.
constexpr qsizetype kLongPattern = 1000;

// Entries by options, then by pattern: the same key as "options|pattern", found without building
// that text on every lookup.
struct Storage {
    std::mutex lock;
    QHash<int, QHash<QString, QRegularExpression>> entries;
};

Storage& shared() {
    static Storage storage;
    return storage;
}

}  // namespace

std::optional<QRegularExpression> Cache::regex(const QString& pattern, QRegularExpression::PatternOptions options) {
    Storage& storage = shared();
    const std::lock_guard guard(storage.lock);
    if (const auto compiled = storage.entries.constFind(options.toInt()); compiled != storage.entries.cend()) {
        if (const auto found = compiled->constFind(pattern); found != compiled->cend()) return *found;
    }
    QRegularExpression expression(u"(*ANY)"_s + (pattern.size() > kLongPattern ? u"(*NO_JIT)"_s : QString()) + pattern,
                                  options | QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid()) return std::nullopt;
    expression.optimize();
    storage.entries[options.toInt()].insert(pattern, expression);
    return expression;
}

bool Cache::contains(const QString& pattern, QRegularExpression::PatternOptions options) {
    Storage& storage = shared();
    const std::lock_guard guard(storage.lock);
    const auto compiled = storage.entries.constFind(options.toInt());
    return compiled != storage.entries.cend() && compiled->contains(pattern);
}

std::optional<QRegularExpressionMatch> firstMatch(const QString& pattern, const QString& text,
                                                  QRegularExpression::PatternOptions options) {
    const auto rx = Cache::regex(pattern, options);
    if (!rx) return std::nullopt;
    QRegularExpressionMatch match = rx->match(text);
    if (!match.hasMatch()) return std::nullopt;
    return match;
}

qsizetype countMatches(const QString& pattern, const QString& text, QRegularExpression::PatternOptions options) {
    const auto rx = Cache::regex(pattern, options);
    if (!rx) return 0;
    qsizetype count = 0;
    auto matches = rx->globalMatch(text);
    while (matches.hasNext()) {
        matches.next();
        ++count;
    }
    return count;
}

std::optional<QString> group(const QRegularExpressionMatch& match, int number, const QString& text) {
    if (number < 0 || number > match.regularExpression().captureCount()) return std::nullopt;
    const qsizetype start = match.capturedStart(number);
    if (start < 0) return std::nullopt;
    return text.mid(start, match.capturedEnd(number) - start);
}

}  // namespace velmora::Rx
