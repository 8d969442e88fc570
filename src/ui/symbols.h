#pragma once
// The symbol table: every symbol name the designs use ("checkmark", "xmark", "sparkles", …) to
// an icon of the Adwaita theme's symbolic set, tinted at paint time, or to a drawing of our own
// where Adwaita has nothing that fits (and where the stroke weight matters). An unknown name
// draws nothing and is logged once.
//
//   Symbols::paint(painter, box, u"checkmark"_s, ShellPalette::ink.resolve(), FontWeight::bold);
//   new SymbolView(u"magnifyingglass"_s, 11, ShellPalette::muted, FontWeight::medium, parent);
#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "ui/typography.h"

class QPainter;

namespace velmora {

class Symbols {
public:
    // Makes the Adwaita theme the one icons are looked up in (once, at start-up).
    static void installIconTheme();

    static bool contains(const QString& name);
    static QStringList names();
    // The Adwaita symbolic icon a name maps to ("object-select-symbolic"); empty when the
    // symbol is drawn in code or unknown.
    static QString themeIconName(const QString& name);

    // The square a symbol occupies for a font size, as a glyph of that size would.
    static double sideFor(double pointSize) { return pointSize * 1.2; }

    // Draws the symbol centred in `box`, in `color`.
    static void paint(QPainter& painter, const QRectF& box, const QString& name, const QColor& color,
                      FontWeight weight = FontWeight::regular);
    // Draws the symbol at the size of a glyph of `pointSize`, centred in `area`.
    static void paintCentered(QPainter& painter, const QRectF& area, const QString& name, double pointSize, const QColor& color,
                              FontWeight weight = FontWeight::regular);
    // The symbol as a tinted pixmap of `side` logical pixels at a pixel ratio (cached).
    static QPixmap pixmap(const QString& name, double side, qreal devicePixelRatio, const QColor& color,
                          FontWeight weight = FontWeight::regular);
};

}  // namespace velmora
