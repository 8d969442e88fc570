#include "models/availability.h"

#include <QList>
#include <QStringList>

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
// The pieces between separators that read as whole decimal numbers, in order.
QList<qint64> numbersIn(QStringView text, QChar separator) {
    QList<qint64> numbers;
    for (const QStringView piece : text.split(separator, Qt::SkipEmptyParts)) {
        qsizetype digitsFrom = (piece.front() == u'+' || piece.front() == u'-') ? 1 : 0;
        if (digitsFrom >= piece.size()) continue;
        bool digitsOnly = true;
        for (qsizetype i = digitsFrom; i < piece.size() && digitsOnly; ++i) digitsOnly = piece.at(i).isDigit() && piece.at(i).unicode() < 128;
        if (!digitsOnly) continue;
        bool ok = false;
        const qint64 n = piece.toLongLong(&ok);
        if (ok) numbers.append(n);
    }
    return numbers;
}

QString hoursMinutes(qint64 minutes) {
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes - hours * 60;
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(hours), static_cast<long long>(rest));
}
}  // namespace

qint64 minutesFromTimeText(QStringView text) {
    const QList<qint64> numbers = numbersIn(text, u':');
    if (numbers.size() < 2) return 0;
    qint64 total = 0;
    // Hours so large that the minutes overflow count as malformed.
    if (__builtin_mul_overflow(numbers[0], qint64(60), &total) || __builtin_add_overflow(total, numbers[1], &total)) return 0;
    return total;
}

QString timeTextFromMinutes(qint64 minutes) {
    return hoursMinutes(minutes) + u":00"_s;
}

QString AvailabilityRule::rangeLabel() const {
    return hoursMinutes(startMinutes) + u" \u2013 "_s + hoursMinutes(endMinutes);
}

AvailabilityRule AvailabilityRule::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .userId = in.required<QUuid>("user_id"_L1),
        .dayOfWeek = in.required<qint64>("day_of_week"_L1),
        .startMinutes = minutesFromTimeText(in.required<QString>("start_time"_L1)),
        .endMinutes = minutesFromTimeText(in.required<QString>("end_time"_L1)),
    };
}

void AvailabilityRule::toJson(JsonOut& out) const {
    out.write("user_id"_L1, userId);
    out.write("day_of_week"_L1, dayOfWeek);
    out.write("start_time"_L1, timeTextFromMinutes(startMinutes));
    out.write("end_time"_L1, timeTextFromMinutes(endMinutes));
}

void AvailabilityRule::toSnapshotJson(JsonOut& out) const {
    out.write("id"_L1, id);
    toJson(out);
}

size_t qHash(const AvailabilityRule& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.userId).add(v.dayOfWeek).add(v.startMinutes).add(v.endMinutes).result();
}

QString AvailabilityOverride::label() const {
    if (!isUnavailable && startMinutes && endMinutes) return hoursMinutes(*startMinutes) + u" to "_s + hoursMinutes(*endMinutes);
    return u"Not available"_s;
}

std::optional<QDateTime> AvailabilityOverride::dayIn(const QTimeZone& zone) const {
    const QList<qint64> numbers = numbersIn(date, u'-');
    if (numbers.size() != 3) return std::nullopt;
    // Out-of-range months and days roll over, as a calendar does with loose components.
    const QDate start = QDate(int(numbers[0]), 1, 1).addMonths(numbers[1] - 1).addDays(numbers[2] - 1);
    if (!start.isValid()) return std::nullopt;
    return start.startOfDay(zone);
}

AvailabilityOverride AvailabilityOverride::fromJson(const JsonIn& in) {
    AvailabilityOverride o;
    o.id = in.required<QUuid>("id"_L1);
    o.userId = in.required<QUuid>("user_id"_L1);
    o.date = in.required<QString>("date"_L1);
    o.isUnavailable = in.defaulted<bool>("is_unavailable"_L1, true);
    if (const auto start = in.optional<QString>("start_time"_L1)) o.startMinutes = minutesFromTimeText(*start);
    if (const auto end = in.optional<QString>("end_time"_L1)) o.endMinutes = minutesFromTimeText(*end);
    return o;
}

void AvailabilityOverride::toJson(JsonOut& out) const {
    out.write("user_id"_L1, userId);
    out.write("date"_L1, date);
    out.write("is_unavailable"_L1, isUnavailable);
    if (startMinutes) out.write("start_time"_L1, timeTextFromMinutes(*startMinutes));
    else out.writeNull("start_time"_L1);
    if (endMinutes) out.write("end_time"_L1, timeTextFromMinutes(*endMinutes));
    else out.writeNull("end_time"_L1);
}

void AvailabilityOverride::toSnapshotJson(JsonOut& out) const {
    out.write("id"_L1, id);
    toJson(out);
}

size_t qHash(const AvailabilityOverride& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.userId).add(v.date).add(v.isUnavailable).add(v.startMinutes).add(v.endMinutes).result();
}

}  // namespace velmora
