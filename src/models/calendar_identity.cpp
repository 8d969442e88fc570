#include "models/calendar_identity.h"

#include <algorithm>
#include <cmath>

namespace velmora::CalendarIdentity {
using namespace Qt::StringLiterals;

namespace {

QString trimmed(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).isSpace()) ++begin;
    while (end > begin && text.at(end - 1).isSpace()) --end;
    return text.mid(begin, end - begin);
}

// The standard unsigned parse in base 16: an optional sign ("-" only for zero), digits only.
std::optional<quint32> readHex(QStringView digits) {
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    if (digits.isEmpty()) return std::nullopt;
    quint64 value = 0;
    for (const QChar c : digits) {
        const int d = c.isDigit() && c.unicode() < 128 ? c.unicode() - u'0'
                      : (c >= u'a' && c <= u'f')       ? c.unicode() - u'a' + 10
                      : (c >= u'A' && c <= u'F')       ? c.unicode() - u'A' + 10
                                                       : -1;
        if (d < 0) return std::nullopt;
        value = value * 16 + quint64(d);
    }
    if (negative && value != 0) return std::nullopt;
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return quint32(value);
}

}  // namespace

std::optional<Rgb> rgb(const QString& text) {
    QString digits = trimmed(text);
    if (digits.startsWith(u'#')) digits.remove(0, 1);
    if (digits.size() != 6) return std::nullopt;
    const auto value = readHex(digits);
    if (!value) return std::nullopt;
    return Rgb{double((*value >> 16) & 0xFF), double((*value >> 8) & 0xFF), double(*value & 0xFF)};
}

QString accentHex(const std::optional<QString>& primary, const std::optional<QString>& fallback) {
    if (primary && rgb(*primary)) return *primary;
    if (fallback && rgb(*fallback)) return *fallback;
    return defaultAccentHex;
}

std::optional<QString> mix(const QString& first, const QString& second, double amount) {
    const auto a = rgb(first), b = rgb(second);
    if (!a || !b) return std::nullopt;
    const auto channel = [amount](double x, double y) { return int(std::round(x * amount + y * (1 - amount))); };
    return QString::asprintf("#%02X%02X%02X", channel(a->red, b->red), channel(a->green, b->green), channel(a->blue, b->blue));
}

QString initial(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        const bool pair = name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate();
        const char32_t ucs = pair ? QChar::surrogateToUcs4(name.at(i), name.at(i + 1)) : name.at(i).unicode();
        if (QChar::isLetterOrNumber(ucs)) return name.mid(i, pair ? 2 : 1).toUpper();
        if (pair) ++i;
    }
    return u"?"_s;
}

Faces faces(const QStringList& names) {
    QStringList kept;
    for (const QString& name : names) {
        const QString t = trimmed(name);
        if (!t.isEmpty()) kept << t;
    }
    Faces result;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, kept.size()); ++i) result.initials << initial(kept[i]);
    result.overflow = kept.size() > 3 ? kept.size() - 3 : 0;
    return result;
}

std::array<QRectF, 8> cornerBars(const QRectF& r) {
    const double a = std::min(r.width() / 2, 12.0), b = std::min(r.height() / 2, 12.0);
    const double minX = r.left(), minY = r.top(), maxX = r.right(), maxY = r.bottom();
    return {QRectF(minX, minY, a, 2),         QRectF(minX, minY, 2, b),         QRectF(maxX - a, minY, a, 2),
            QRectF(maxX - 2, minY, 2, b),     QRectF(minX, maxY - 2, a, 2),     QRectF(minX, maxY - b, 2, b),
            QRectF(maxX - a, maxY - 2, a, 2), QRectF(maxX - 2, maxY - b, 2, b)};
}

QList<QLineF> hatchLines(const QRectF& r) {
    QList<QLineF> lines;
    const double w = r.width(), h = r.height();
    if (w <= 0 || h <= 0) return lines;
    constexpr double step = 11.313708498984761;  // 8 × √2
    for (double d = 0; d <= w + h; d += step)
        lines << QLineF(r.left() + std::max(d - h, 0.0), r.top() + std::min(h, d), r.left() + std::min(w, d),
                        r.top() + std::max(d - w, 0.0));
    return lines;
}

}  // namespace velmora::CalendarIdentity
