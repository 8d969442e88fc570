#include "capture/typed_time.h"

#include "capture/regex_cache.h"
#include "capture/text_forms.h"

namespace velmora::TypedTime {
using namespace Qt::StringLiterals;

std::optional<QStringList> groups(const QString& pattern, const QString& text) {
    const auto rx = Rx::Cache::regex(pattern, QRegularExpression::NoPatternOption);
    if (!rx) return std::nullopt;
    const QRegularExpressionMatch match = rx->match(text);
    if (!match.hasMatch()) return std::nullopt;
    QStringList texts;
    for (int i = 0; i <= rx->captureCount(); ++i) texts.append(Rx::group(match, i, text).value_or(QString()));
    return texts;
}

std::optional<qint64> length(const QString& text) {
    QString compact = lowerCased(text);
    compact.remove(u' ');
    if (compact.isEmpty()) return std::nullopt;

    if (const auto hours = groups(uR"re(^(\d+(?:[.,]\d+)?)h(?:ours?|ore|our)?(?:(\d+)m?(?:in)?)?$)re"_s, compact)) {
        QString number = hours->at(1);
        number.replace(u',', u'.');
        const auto value = decimalNumber(number);
        if (!value) return std::nullopt;
        const auto hourMinutes = roundedToInteger(*value * 60);
        if (!hourMinutes) return std::nullopt;
        qint64 total = *hourMinutes;
        if (!hours->at(2).isEmpty()) {
            if (const auto extra = decimalInteger(hours->at(2))) {
                if (__builtin_add_overflow(total, *extra, &total)) return std::nullopt;
            }
        }
        if (total < 1) return std::nullopt;
        return total;
    }

    const auto minutes = groups(uR"re(^(\d+)(?:m|min|mins|minutes|minuti)?$)re"_s, compact);
    if (!minutes) return std::nullopt;
    const auto value = decimalInteger(minutes->at(1));
    if (!value || *value < 1 || *value > 1440) return std::nullopt;
    return value;
}

}  // namespace velmora::TypedTime
