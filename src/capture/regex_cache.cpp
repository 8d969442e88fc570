#include "capture/regex_cache.h"

#include <QHash>

#include <mutex>

namespace velmora::Rx {

std::optional<QRegularExpression> Cache::regex(const QString& pattern, QRegularExpression::PatternOptions options) {
    static std::mutex lock;
    static QHash<QPair<QString, int>, std::optional<QRegularExpression>> compiled;
    const QPair<QString, int> key{pattern, int(options)};
    const std::lock_guard guard(lock);
    if (const auto found = compiled.constFind(key); found != compiled.cend()) return *found;
    QRegularExpression expression(pattern, options);
    std::optional<QRegularExpression> entry;
    if (expression.isValid()) {
        expression.optimize();
        entry = expression;
    }
    compiled.insert(key, entry);
    return entry;
}

}  // namespace velmora::Rx
