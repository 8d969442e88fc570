#include "capture/regex_cache.h"

#include <QHash>

#include <mutex>

namespace velmora::Rx {
using namespace Qt::StringLiterals;

namespace {
struct Storage {
    std::mutex lock;
    QHash<QString, QRegularExpression> entries;
};

Storage& shared() {
    static Storage storage;
    return storage;
}

QString keyOf(const QString& pattern, QRegularExpression::PatternOptions options) {
    return QString::number(options.toInt()) + u'|' + pattern;
}
}  // namespace

std::optional<QRegularExpression> Cache::regex(const QString& pattern, QRegularExpression::PatternOptions options) {
    const QString key = keyOf(pattern, options);
    Storage& storage = shared();
    const std::lock_guard guard(storage.lock);
    if (const auto found = storage.entries.constFind(key); found != storage.entries.cend()) return *found;
    QRegularExpression expression(u"(*ANY)"_s + pattern, options | QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid()) return std::nullopt;
    expression.optimize();
    storage.entries.insert(key, expression);
    return expression;
}

bool Cache::contains(const QString& pattern, QRegularExpression::PatternOptions options) {
    Storage& storage = shared();
    const std::lock_guard guard(storage.lock);
    return storage.entries.contains(keyOf(pattern, options));
}

std::optional<QString> group(const QRegularExpressionMatch& match, int number, const QString& text) {
    if (number < 0 || number > match.regularExpression().captureCount()) return std::nullopt;
    const qsizetype start = match.capturedStart(number);
    if (start < 0) return std::nullopt;
    return text.mid(start, match.capturedEnd(number) - start);
}

}  // namespace velmora::Rx
