#include "foundation/backend_date.h"

#include "foundation/json_coding.h"

#include <QTimeZone>

namespace velmora {
namespace {

// Reads exactly `count` ASCII digits at `pos`; -1 when any is not a digit.
int digits(QStringView s, qsizetype pos, int count) {
    if (pos + count > s.size()) return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[pos + i].unicode();
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The zone designator after the seconds, as seconds east of UTC: none (UTC), Z, ±hh, ±hhmm or
// ±hh:mm. None when the text is not a designator.
std::optional<int> zoneOffsetSeconds(QStringView rest) {
    if (rest.isEmpty() || rest == u"Z" || rest == u"z") return 0;
    if (rest[0] != u'+' && rest[0] != u'-') return std::nullopt;
    const int sign = rest[0] == u'-' ? -1 : 1;
    const QStringView zone = rest.mid(1);
    int hours = -1;
    int minutes = 0;
    if (zone.size() == 2) {
        hours = digits(zone, 0, 2);
    } else if (zone.size() == 4) {
        hours = digits(zone, 0, 2);
        minutes = digits(zone, 2, 2);
    } else if (zone.size() == 5 && zone[2] == u':') {
        hours = digits(zone, 0, 2);
        minutes = digits(zone, 3, 2);
    }
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return std::nullopt;
    return sign * (hours * 3600 + minutes * 60);
}

std::optional<QDateTime> makeUtc(int y, int mo, int d, int h, int mi, int sec, int ms) {
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

// Forms 1 and 2: "yyyy-MM-ddTHH:mm:ss", then an optional fraction, then an optional zone; the
// result is the instant the text names, in UTC.
std::optional<QDateTime> parseTimestamp(QStringView s) {
    if (s.size() < 19 || s[4] != u'-' || s[7] != u'-' || s[10] != u'T' || s[13] != u':' || s[16] != u':')
        return std::nullopt;
    const int y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
    const int h = digits(s, 11, 2), mi = digits(s, 14, 2), sec = digits(s, 17, 2);
    if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || sec < 0) return std::nullopt;
    qsizetype pos = 19;
    int ms = 0;
    if (pos < s.size() && s[pos] == u'.') {
        ++pos;
        const qsizetype start = pos;
        int scale = 100;
        while (pos < s.size() && s[pos].isDigit() && s[pos].unicode() < 128) {
            ms += (s[pos].unicode() - u'0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start) return std::nullopt;
    }
    const std::optional<int> offset = zoneOffsetSeconds(s.mid(pos));
    if (!offset) return std::nullopt;
    std::optional<QDateTime> local = makeUtc(y, mo, d, h, mi, sec, ms);
    if (!local || *offset == 0) return local;
    return local->addSecs(-*offset);
}

// Form 3: split at "-" dropping empty pieces; exactly three whole numbers.
std::optional<QDateTime> parseDay(QStringView s) {
    int parts[3];
    int count = 0;
    for (QStringView piece : s.tokenize(u'-', Qt::SkipEmptyParts)) {
        if (count == 3 || piece.size() > 9) return std::nullopt;
        const int value = digits(piece, 0, int(piece.size()));
        if (value < 0) return std::nullopt;
        parts[count++] = value;
    }
    // Only the years a date is written back with (four digits): a longer one once came back as
    // another year ("20250-3-5" as 0250).
    if (count != 3 || parts[0] < 1 || parts[0] > 9999) return std::nullopt;
    return makeUtc(parts[0], parts[1], parts[2], 0, 0, 0, 0);
}

}  // namespace

std::optional<QDateTime> tryParseBackendDate(QStringView text) {
    if (auto t = parseTimestamp(text)) return t;
    return parseDay(text);
}

QDateTime parseBackendDate(QStringView text) {
    if (auto t = tryParseBackendDate(text)) return *t;
    throwDecodeError(JsonPath{}, QStringLiteral("Unrecognised date format: ") + text.toString());
}

namespace {
// Writes "yyyy-MM-ddTHH:mm:ss[.zzz]Z" by hand: QDateTime::toString is slow on hot encode paths.
QString formatUtc(const QDateTime& instant, bool millis) {
    if (!instant.isValid()) return {};
    const QDateTime utc = instant.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    char16_t buffer[24];
    int n = 0;
    auto put = [&](int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            buffer[n + i] = char16_t(u'0' + value % 10);
            value /= 10;
        }
        n += width;
    };
    put(d.year(), 4);
    buffer[n++] = u'-';
    put(d.month(), 2);
    buffer[n++] = u'-';
    put(d.day(), 2);
    buffer[n++] = u'T';
    put(t.hour(), 2);
    buffer[n++] = u':';
    put(t.minute(), 2);
    buffer[n++] = u':';
    put(t.second(), 2);
    if (millis) {
        buffer[n++] = u'.';
        put(t.msec(), 3);
    }
    buffer[n++] = u'Z';
    return QString(reinterpret_cast<const QChar*>(buffer), n);
}
}  // namespace

QString formatBackendDate(const QDateTime& instant) { return formatUtc(instant, false); }

QString formatBackendDateMillis(const QDateTime& instant) { return formatUtc(instant, true); }

QDateTime distantPast() {
    static const QDateTime value(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return value;
}

}  // namespace velmora
