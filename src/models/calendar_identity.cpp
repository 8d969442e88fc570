#include "models/calendar_identity.h"

#include <algorithm>
#include <cmath>

#include "foundation/hex_color.h"

namespace velmora::CalendarIdentity {
using namespace Qt::StringLiterals;

std::optional<Rgb> rgb(const QString& text) {
    const auto value = readHexColor(text);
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
        const QString t = name.trimmed();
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
