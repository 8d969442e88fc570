#include "ui/color.h"

#include <QTextBoundaryFinder>

#include "ui/theme.h"

namespace velmora {

namespace {

// White space and line breaks at both ends: what QChar counts as space covers the Unicode
// separators, tabs, line feeds, vertical tabs, form feeds and next-line characters.
QString trimmedText(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).isSpace()) ++begin;
    while (end > begin && text.at(end - 1).isSpace()) --end;
    return text.mid(begin, end - begin);
}

qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

// The usual unsigned 32-bit parse in base 16: an optional "+" sign, or a "-" sign that only a
// zero value survives, then hexadecimal digits only.
std::optional<quint32> parseHex(const QString& digits) {
    qsizetype i = 0;
    bool negative = false;
    if (i < digits.size() && (digits.at(i) == u'+' || digits.at(i) == u'-')) {
        negative = digits.at(i) == u'-';
        ++i;
    }
    if (i == digits.size()) return std::nullopt;
    quint64 value = 0;
    for (; i < digits.size(); ++i) {
        const char16_t c = digits.at(i).unicode();
        int d;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
        else return std::nullopt;
        value = value * 16 + quint64(d);
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    if (negative && value != 0) return std::nullopt;
    return quint32(value);
}

}  // namespace

Color Color::fromQColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return fixed(rgb.rgb()).opacity(rgb.alphaF());
}

std::optional<Color> Color::fromHex(const QString& text) {
    QString digits = trimmedText(text);
    if (digits.startsWith(u'#')) digits.remove(0, 1);
    if (graphemeCount(digits) != 6) return std::nullopt;
    const auto value = parseHex(digits);
    if (!value) return std::nullopt;
    return fixed(*value & 0xFFFFFF);
}

const Color& Color::eventBlue() {
    static const Color color = dynamicHexColor(QStringLiteral("#2F5BEA"), QStringLiteral("#3F63DC"));
    return color;
}

const Color& Color::systemBlue() {
    static constexpr Color color = dynamic(0x007AFF, 0x0A84FF);
    return color;
}

const Color& Color::systemTeal() {
    static constexpr Color color = dynamic(0x30B0C7, 0x40C8E0);
    return color;
}

const Color& Color::systemIndigo() {
    static constexpr Color color = dynamic(0x5856D6, 0x5E5CE6);
    return color;
}

QColor Color::resolve() const { return resolve(Theme::currentScheme()); }

QColor Color::resolve(ColorScheme scheme) const {
    const bool dark = scheme == ColorScheme::dark;
    QColor color = QColor::fromRgb(dark ? dark_ : light_);
    color.setAlphaF(dark ? darkAlpha_ : lightAlpha_);
    return color;
}

Color dynamicHexColor(const QString& light, const QString& dark) {
    const Color lightColor = Color::fromHex(light).value_or(Color::systemBlue());
    const Color darkColor = Color::fromHex(dark).value_or(lightColor);
    return Color::dynamic(lightColor, darkColor);
}

}  // namespace velmora
