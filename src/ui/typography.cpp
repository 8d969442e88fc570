#include "ui/typography.h"

#include <QFontDatabase>
#include <QHash>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStaticText>

#include <cmath>

#include "platform/app_fonts.h"

namespace velmora {

namespace {

double logicalDpi() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (const QScreen* screen = app->primaryScreen()) return screen->logicalDotsPerInchY();
    return 96;
}

void setSize(QFont& font, double px) {
    if (px == std::floor(px) && px >= 1) font.setPixelSize(int(px));
    else font.setPointSizeF(px * 72.0 / logicalDpi());
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The widest digit of the font: every digit gets a cell this wide.
double digitCell(const QFontMetricsF& metrics) {
    double widest = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d) widest = std::max(widest, metrics.horizontalAdvance(QChar(d)));
    return widest;
}

}  // namespace

QFont::Weight qtWeight(FontWeight weight) {
    switch (weight) {
    case FontWeight::regular: return QFont::Normal;
    case FontWeight::medium: return QFont::Medium;
    case FontWeight::semibold: return QFont::DemiBold;
    case FontWeight::bold: return QFont::Bold;
    case FontWeight::heavy: return QFont::ExtraBold;
    }
    return QFont::Normal;
}

namespace {

struct StyleFont {
    QFont font;
    QFontMetricsF metrics;
    // Advances measured in this font: shaping a text is the costly part of measuring it, and
    // layouts measure the same labels again and again.
    QHash<QString, double> advances;
    // Texts laid out once for painting, since shaping again on every paint is most of the cost of
    // drawing a label; a painter draws a static text with its own pen.
    QHash<QString, QStaticText> shaped;
};

// What makes two styles draw with the same font (line height and digits only change placing).
struct FontKey {
    double size;
    FontWeight weight;
    double tracking;
    TextStyle::Face face;
    friend bool operator==(const FontKey&, const FontKey&) = default;
};

size_t qHash(const FontKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.size, int(key.weight), key.tracking, int(key.face));
}

// Views ask for the same few styles over and over while painting; build each once. Fonts are
// GUI-thread objects, like the views that use them.
StyleFont& cachedFont(const TextStyle& style) {
    // Kept for the whole run and never destroyed: a font must not outlive the application
    // object, which goes before static destructors run.
    static auto* cache = new QHash<FontKey, StyleFont*>;
    const FontKey key{style.size, style.weight, style.tracking, style.face};
    if (StyleFont* hit = cache->value(key)) return *hit;
    QFont font = style.face == TextStyle::Face::monospace ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont(kAppFontFamily);
    setSize(font, style.size);
    font.setWeight(qtWeight(style.weight));
    if (style.tracking != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, style.tracking);
    font.setKerning(true);
    auto* made = new StyleFont{font, QFontMetricsF(font), {}};
    cache->insert(key, made);
    return *made;
}

double cachedAdvance(StyleFont& font, const QString& text) {
    if (const auto hit = font.advances.constFind(text); hit != font.advances.cend()) return *hit;
    const double advance = font.metrics.horizontalAdvance(text);
    if (font.advances.size() >= 4096) font.advances.clear();
    font.advances.insert(text, advance);
    return advance;
}

}  // namespace

QFont TextStyle::font() const { return cachedFont(*this).font; }

const QFontMetricsF& TextStyle::metrics() const { return cachedFont(*this).metrics; }

QFont interFont(double pixelSize, QFont::Weight weight, double tracking) {
    QFont font(kAppFontFamily);
    setSize(font, pixelSize);
    font.setWeight(weight);
    if (tracking != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

double textAdvance(const TextStyle& style, const QString& text) {
    StyleFont& font = cachedFont(style);
    const QFontMetricsF& metrics = font.metrics;
    if (!style.monospacedDigits) return cachedAdvance(font, text);
    const double cell = digitCell(metrics);
    double width = 0;
    for (QChar c : text) width += isDigit(c) ? cell + style.tracking : metrics.horizontalAdvance(c);
    return width;
}

void drawTextLine(QPainter& painter, const QPointF& baseline, const TextStyle& style, const QString& text) {
    StyleFont& font = cachedFont(style);
    painter.setFont(font.font);
    if (!style.monospacedDigits) {
        if (text.contains(u'\n') || text.contains(QChar::LineSeparator)) {
            painter.drawText(baseline, text);
            return;
        }
        auto hit = font.shaped.find(text);
        if (hit == font.shaped.end()) {
            if (font.shaped.size() >= 2048) font.shaped.clear();
            QStaticText shaped(text);
            shaped.setTextFormat(Qt::PlainText);
            shaped.setPerformanceHint(QStaticText::AggressiveCaching);
            hit = font.shaped.insert(text, shaped);
        }
        painter.drawStaticText(QPointF(baseline.x(), baseline.y() - font.metrics.ascent()), *hit);
        return;
    }
    const QFontMetricsF& metrics = style.metrics();
    const double cell = digitCell(metrics);
    double x = baseline.x();
    QString run;
    const auto flush = [&] {
        if (run.isEmpty()) return;
        painter.drawText(QPointF(x, baseline.y()), run);
        x += metrics.horizontalAdvance(run);
        run.clear();
    };
    for (QChar c : text) {
        if (!isDigit(c)) {
            run += c;
            continue;
        }
        flush();
        const double w = metrics.horizontalAdvance(c);
        painter.drawText(QPointF(x + (cell - w) / 2, baseline.y()), QString(c));
        x += cell + style.tracking;
    }
    flush();
}

void drawTextInRect(QPainter& painter, const QRectF& rect, int alignment, const TextStyle& style, const QString& text) {
    const QFontMetricsF& metrics = style.metrics();
    QString shown = text;
    double width = textAdvance(style, shown);
    if (width > rect.width() + 0.5 && !style.monospacedDigits) {
        shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
        width = textAdvance(style, shown);
    }
    double x = rect.left();
    if (alignment & Qt::AlignHCenter) x = rect.center().x() - width / 2;
    else if (alignment & Qt::AlignRight) x = rect.right() - width;
    double y = rect.top() + metrics.ascent();
    if (alignment & Qt::AlignVCenter) y = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    else if (alignment & Qt::AlignBottom) y = rect.bottom() - metrics.descent();
    drawTextLine(painter, QPointF(x, y), style, shown);
}

}  // namespace velmora
