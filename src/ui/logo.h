#pragma once
// The brand: `LogoMark`, the square mark alone (the brand mark drawn at size / 120 scale, the
// dark-background variant when inverted or when the app is dark), and `LogoLockup`, the mark
// followed by the product name "Velmora". Every measure follows from `size`.
#include <QWidget>

#include "ui/themed.h"
#include "ui/typography.h"

namespace velmora {

class LogoMark : public Themed<QWidget> {
    Q_OBJECT
public:
    LogoMark(double size, bool inverted, QWidget* parent = nullptr);

    double side() const { return size_; }
    bool inverted() const { return inverted_; }
    // The variant for dark backgrounds: inverted, or the app is dark.
    bool drawsForDarkBackground() const;

    QSize sizeHint() const override;

    // Draws the mark into a square of `side` at the painter's origin.
    static void paint(QPainter& painter, double side, bool onDark);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double size_;
    bool inverted_;
};

class LogoLockup : public Themed<QWidget> {
    Q_OBJECT
public:
    LogoLockup(double size, bool inverted, QWidget* parent = nullptr);

    LogoMark* mark() const { return mark_; }
    KitLabel* name() const { return name_; }

    // The name's type for a mark size: Inter bold at 0.62 × size, tracking −0.03 × its size.
    static TextStyle nameStyle(double size);
    static double spacing(double size) { return 0.22 * size; }

private:
    LogoMark* mark_;
    KitLabel* name_;
};

}  // namespace velmora
