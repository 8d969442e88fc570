#include "foundation/json_writer.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "foundation/backend_date.h"

namespace velmora {
namespace {

constexpr char kHexUpper[] = "0123456789ABCDEF";
constexpr char kHexLower[] = "0123456789abcdef";

// What an ASCII character becomes inside a JSON string: 0 for itself, 'u' for a \u00XX
// escape, or the letter of its short escape.
constexpr auto kAsciiEscapes = [] {
    std::array<char, 128> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = 'u';
    table['\b'] = 'b';
    table['\f'] = 'f';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

// Writes the escape of `unit` (an ASCII character that needs one, or a lone surrogate) at
// `out`; returns the end.
char* writeEscape(char* out, char16_t unit) {
    *out++ = '\\';
    const char shortForm = unit < 0x80 ? kAsciiEscapes[unit] : 'u';
    if (shortForm != 'u') {
        *out++ = shortForm;
        return out;
    }
    *out++ = 'u';
    *out++ = kHexLower[(unit >> 12) & 0xF];
    *out++ = kHexLower[(unit >> 8) & 0xF];
    *out++ = kHexLower[(unit >> 4) & 0xF];
    *out++ = kHexLower[unit & 0xF];
    return out;
}

char* writeDigits(char* out, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
    return out + width;
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace

JsonWriter::JsonWriter(JsonEncodeOptions options) : options_(options) {}

void JsonWriter::grow(qsizetype count) {
    const qsizetype wanted = std::max({capacity_ * 2, size_ + count, qsizetype(256)});
    buffer_.resize(wanted);
    data_ = buffer_.data();
    capacity_ = wanted;
}

QByteArray JsonWriter::take() {
    buffer_.resize(size_);
    // Doubling can leave up to half the buffer unused; give it back when it is worth a call.
    if (capacity_ - size_ > 4096) buffer_.squeeze();
    QByteArray out = std::move(buffer_);
    buffer_ = QByteArray();
    data_ = nullptr;
    size_ = capacity_ = 0;
    needsComma_ = false;
    return out;
}

void JsonWriter::putAscii(const char* text, qsizetype length) {
    std::memcpy(room(length), text, size_t(length));
    size_ += length;
}

void JsonWriter::beginObject() {
    separate();
    put('{');
}

void JsonWriter::endObject() {
    put('}');
    needsComma_ = true;
}

void JsonWriter::beginArray() {
    separate();
    put('[');
}

void JsonWriter::endArray() {
    put(']');
    needsComma_ = true;
}

void JsonWriter::key(QLatin1StringView name) {
    string(name);
    put(':');
    needsComma_ = false;
}

void JsonWriter::key(QStringView name) {
    string(name);
    put(':');
    needsComma_ = false;
}

void JsonWriter::null() {
    separate();
    putAscii("null", 4);
    needsComma_ = true;
}

void JsonWriter::boolean(bool value) {
    separate();
    if (value) putAscii("true", 4);
    else putAscii("false", 5);
    needsComma_ = true;
}

void JsonWriter::integer(qint64 value) {
    separate();
    char* out = room(24);
    size_ = std::to_chars(out, out + 24, value).ptr - data_;
    needsComma_ = true;
}

void JsonWriter::number(double value) {
    if (!std::isfinite(value)) {
        null();  // JSON has no infinity or NaN; Qt's writer gives null as well
        return;
    }
    separate();
    if (value == 0 && std::signbit(value)) {
        putAscii("-0.0", 4);  // "-0" would read back as the integer 0 and lose the sign
    } else if (value >= 0x1p64 || value < -0x1p63) {
        // The shortest form of these is a whole number past 64 bits, which the reader refuses:
        // an exponent keeps them doubles.
        char* out = room(32);
        size_ = std::to_chars(out, out + 32, value, std::chars_format::scientific).ptr - data_;
    } else {
        char* out = room(32);
        size_ = std::to_chars(out, out + 32, value).ptr - data_;
    }
    needsComma_ = true;
}

void JsonWriter::string(QStringView text) {
    separate();
    putEscaped(text);
    needsComma_ = true;
}

void JsonWriter::string(QLatin1StringView text) {
    separate();
    // Latin-1 needs at most two UTF-8 bytes a character; escapes make their own room.
    char* out = room(text.size() * 2 + 2);
    *out++ = '"';
    for (const char raw : text) {
        const auto c = static_cast<unsigned char>(raw);
        if (c >= 0x80) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (kAsciiEscapes[c]) {
            size_ = out - data_;
            out = writeEscape(room(6 + text.size() * 2 + 1), c);
        } else {
            *out++ = char(c);
        }
    }
    *out++ = '"';
    size_ = out - data_;
    needsComma_ = true;
}

void JsonWriter::putEscaped(QStringView text) {
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    // Three UTF-8 bytes cover any UTF-16 unit (a surrogate pair needs four for two units);
    // escapes need up to six for one, so they make room as they come.
    char* out = room(text.size() * 3 + 2);
    auto roomForEscape = [&] {
        size_ = out - data_;
        return room(6 + (end - p) * 3 + 1);
    };
    *out++ = '"';
    while (p < end) {
        const char16_t c = *p;
        if (c < 0x80) {
            if (kAsciiEscapes[c]) out = writeEscape(roomForEscape(), c);
            else *out++ = char(c);
            ++p;
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
            ++p;
        } else if (isHighSurrogate(c) && p + 1 < end && isLowSurrogate(p[1])) {
            const char32_t code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(p[1]) - 0xDC00);
            *out++ = char(0xF0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3F));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
            p += 2;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            out = writeEscape(roomForEscape(), c);  // a lone surrogate has no UTF-8 form
            ++p;
        } else {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
            ++p;
        }
    }
    *out++ = '"';
    size_ = out - data_;
}

void JsonWriter::uuid(const QUuid& id) {
    separate();
    char* out = room(38);
    *out++ = '"';
    auto hex = [&out](quint64 value, int digits) {
        for (int i = digits - 1; i >= 0; --i) out[i] = kHexUpper[(value >> ((digits - 1 - i) * 4)) & 0xF];
        out += digits;
    };
    hex(id.data1, 8);
    *out++ = '-';
    hex(id.data2, 4);
    *out++ = '-';
    hex(id.data3, 4);
    *out++ = '-';
    hex((quint64(id.data4[0]) << 8) | id.data4[1], 4);
    *out++ = '-';
    quint64 node = 0;
    for (int i = 2; i < 8; ++i) node = (node << 8) | id.data4[i];
    hex(node, 12);
    *out++ = '"';
    size_ = out - data_;
    needsComma_ = true;
}

void JsonWriter::dateTime(const QDateTime& instant) {
    const bool millis = options_.dates == JsonDateStyle::Milliseconds;
    if (!instant.isValid()) {
        string(QLatin1StringView());
        return;
    }
    // The civil date from the day count (H. Hinnant's days-to-date), far cheaper than asking
    // QDateTime for its date and time separately.
    const qint64 msecs = instant.toMSecsSinceEpoch();
    constexpr qint64 msPerDay = 86'400'000;
    qint64 days = msecs / msPerDay;
    qint64 msOfDay = msecs % msPerDay;
    if (msOfDay < 0) {
        msOfDay += msPerDay;
        --days;
    }
    const qint64 z = days + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const qint64 year = yoe + era * 400 + (month <= 2);
    if (year < 0 || year > 9999) {
        // Outside four-digit years: the text formatter's own answer, whatever it makes of them.
        string(millis ? formatBackendDateMillis(instant) : formatBackendDate(instant));
        return;
    }
    separate();
    char* out = room(26);
    *out++ = '"';
    out = writeDigits(out, int(year), 4);
    *out++ = '-';
    out = writeDigits(out, month, 2);
    *out++ = '-';
    out = writeDigits(out, day, 2);
    *out++ = 'T';
    const int ms = int(msOfDay);
    out = writeDigits(out, ms / 3'600'000, 2);
    *out++ = ':';
    out = writeDigits(out, ms / 60'000 % 60, 2);
    *out++ = ':';
    out = writeDigits(out, ms / 1000 % 60, 2);
    if (millis) {
        *out++ = '.';
        out = writeDigits(out, ms % 1000, 3);
    }
    *out++ = 'Z';
    *out++ = '"';
    size_ = out - data_;
    needsComma_ = true;
}

void JsonWriter::value(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: null(); return;
    case QJsonValue::Bool: boolean(value.toBool()); return;
    case QJsonValue::Double: {
        // Qt keeps whole numbers from JSON text as exact 64-bit integers; write those exactly.
        const double d = value.toDouble();
        const qint64 whole = value.toInteger();  // 0 when the value is not a whole qint64
        if (double(whole) == d && !(d == 0 && std::signbit(d))) integer(whole);
        else number(d);
        return;
    }
    case QJsonValue::String: string(value.toString()); return;
    case QJsonValue::Array: {
        beginArray();
        for (const QJsonValue& element : value.toArray()) this->value(element);
        endArray();
        return;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        beginObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            key(it.key());
            this->value(it.value());
        }
        endObject();
        return;
    }
    }
}

}  // namespace velmora
