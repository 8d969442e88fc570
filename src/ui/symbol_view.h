#pragma once
// A symbol of the symbol table as a view, and as a plain clickable button.
#include <QAbstractButton>
#include <QWidget>

#include "ui/color.h"
#include "ui/interaction_state.h"
#include "ui/themed.h"
#include "ui/typography.h"

namespace velmora {

class SymbolView : public Themed<QWidget> {
    Q_OBJECT
public:
    // `pointSize` is the font size the designs give the symbol.
    SymbolView(const QString& name, double pointSize, const Color& color, FontWeight weight = FontWeight::regular,
               QWidget* parent = nullptr);

    void setName(const QString& name);
    void setColor(const Color& color);
    const QString& name() const { return name_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    double pointSize_;
    Color color_;
    FontWeight weight_;
};

// A symbol that reacts to clicks (plain style: dimmed while pressed).
class SymbolButton : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    SymbolButton(const QString& name, double pointSize, const Color& color, FontWeight weight = FontWeight::regular,
                 QWidget* parent = nullptr);
    // A larger square to click, the symbol centred in it.
    void setHitSide(double side);
    void setColor(const Color& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    double pointSize_;
    Color color_;
    FontWeight weight_;
    double hitSide_ = 0;
    InteractionState state_{this};
};

}  // namespace velmora
