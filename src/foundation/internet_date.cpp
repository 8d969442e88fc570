#include "foundation/internet_date.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace velmora {

std::optional<QDateTime> tryParseInternetDate(QStringView text) {
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})Z")));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    auto number = [&match](int group) { return match.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

QString formatInternetDate(const QDateTime& instant) {
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'Z';
}

InternetDate JsonCoder<InternetDate>::decode(JsonNode v, const JsonPath& at) {
    if (!v.isString()) throwDecodeError(at, QStringLiteral("Expected a date text"));
    const QString text = v.toString();
    const std::optional<QDateTime> instant = tryParseInternetDate(text);
    if (!instant) throwDecodeError(at, QStringLiteral("Expected date string to be ISO8601-formatted."));
    return {*instant};
}

void JsonCoder<InternetDate>::encode(const InternetDate& v, JsonWriter& out) { out.string(formatInternetDate(v.instant)); }

}  // namespace velmora
