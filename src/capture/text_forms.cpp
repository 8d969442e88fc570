#include "capture/text_forms.h"

#include <QTextBoundaryFinder>

#include <charconv>
#include <cmath>

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
bool isApostropheLike(char32_t c) { return c == 0x2019 || c == 0x2018 || c == 0x201B || c == 0x00B4 || c == 0x0060; }

// The fold of one code point, with the same UTF-16 length as the code point.
QString foldedCodePoint(char32_t c) {
    const QString original = QString::fromUcs4(&c, 1);
    QString decomposed = original.normalized(QString::NormalizationForm_D);
    decomposed.removeIf([](QChar ch) { return ch.category() == QChar::Mark_NonSpacing; });
    QString folded = decomposed.toCaseFolded().normalized(QString::NormalizationForm_C);
    if (folded.size() == original.size()) return folded;
    folded = original.toLower();
    return folded.size() == original.size() ? folded : original;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

QString lowerCased(const QString& text) { return text.toLower(); }

QString upperCasedFirst(const QString& text) {
    if (text.isEmpty()) return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = graphemes.toNextBoundary();
    const qsizetype firstEnd = end > 0 ? end : text.size();
    return text.left(firstEnd).toUpper() + text.mid(firstEnd);
}

QString foldedForm(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z') result += QChar(char16_t(c + (u'a' - u'A')));
            else if (c == 0x60) result += u'\'';
            else result += QChar(char16_t(c));
            continue;
        }
        if (isApostropheLike(c)) {
            result += u'\'';
            continue;
        }
        // A lone surrogate stays as it is.
        if (QChar::isSurrogate(c)) {
            result += QChar(char16_t(c));
            continue;
        }
        const QString folded = foldedCodePoint(c);
        if (folded.size() == 1 && isApostropheLike(folded.at(0).unicode())) result += u'\'';
        else result += folded;
    }
    return result;
}

QString foldedKey(const QString& text) { return foldedForm(canonicalForm(text)); }

QString canonicalForm(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x300) return text.normalized(QString::NormalizationForm_C);
    }
    return text;  // nothing below U+0300 decomposes or combines
}

bool canonicallyEqual(const QString& a, const QString& b) { return a == b || canonicalForm(a) == canonicalForm(b); }

qsizetype characterCount(const QString& text) {
    if (text.isEmpty()) return 0;
    // Below U+0300 nothing combines: every unit is a character, except that CR LF is one.
    qsizetype pairs = 0;
    bool simple = true;
    for (qsizetype i = 0; i < text.size() && simple; ++i) {
        const char16_t c = text[i].unicode();
        simple = c < 0x300;
        if (c == u'\n' && i > 0 && text[i - 1] == u'\r') ++pairs;
    }
    if (simple) return text.size() - pairs;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() != -1) ++count;
    return count;
}

std::optional<qint64> decimalInteger(QStringView text) {
    const QByteArray ascii = text.toLatin1();
    if (ascii.size() != text.size()) return std::nullopt;
    qsizetype start = 0;
    bool negative = false;
    if (!ascii.isEmpty() && (ascii[0] == '+' || ascii[0] == '-')) {
        negative = ascii[0] == '-';
        start = 1;
    }
    if (start == ascii.size()) return std::nullopt;
    for (qsizetype i = start; i < ascii.size(); ++i)
        if (!isAsciiDigit(QChar(ascii[i]))) return std::nullopt;
    // Read with the sign so that the most negative value fits.
    const QByteArray digits = (negative ? "-"_ba : QByteArray()) + ascii.mid(start);
    qint64 value = 0;
    const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    if (error != std::errc() || end != digits.constData() + digits.size()) return std::nullopt;
    return value;
}

std::optional<double> decimalNumber(QStringView text) {
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    const qsizetype digitsStart = i;
    while (i < text.size() && isAsciiDigit(text[i])) ++i;
    qsizetype digits = i - digitsStart;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        const qsizetype fractionStart = i;
        while (i < text.size() && isAsciiDigit(text[i])) ++i;
        digits += i - fractionStart;
    }
    if (digits == 0 || i != text.size()) return std::nullopt;
    const QByteArray ascii = text.toLatin1();
    const char* begin = ascii.constData() + (ascii.startsWith('+') ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(begin, ascii.constData() + ascii.size(), value);
    if (error != std::errc() || end != ascii.constData() + ascii.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<qint64> roundedToInteger(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double rounded = std::round(value);
    // 2^63 is exactly representable; every double below it converts without overflow.
    if (rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0) return std::nullopt;
    return qint64(rounded);
}

QString trimmedOfSpaces(const QString& text) {
    const auto isSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpace(text[start])) ++start;
    while (end > start && isSpace(text[end - 1])) --end;
    return start == 0 && end == text.size() ? text : text.mid(start, end - start);
}

}  // namespace velmora
