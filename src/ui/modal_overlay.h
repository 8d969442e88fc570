#pragma once
// A modal card over a screen inside the same window. The host is dimmed, the card floats in
// its centre; dim, card and all fade in and out together (0.14 s, ease-out) as one layer.
// A click on the dim and the Escape key ask the caller to dismiss (`dismissRequested`); the
// overlay never hides itself, the caller sets `presented` back to false. Escape is a shortcut
// on the host, off while something layered above owns Escape (`setEscapeBelongsAbove` on any
// ancestor).
//
// `OverlayStyle::modal` is the in-window dialog (ink border, solid shadow, dim click
// dismisses); `OverlayStyle::sheet` is a sheet (surface card with a soft shadow; only Escape
// and the sheet's own buttons close it).
#include <QPointer>
#include <QWidget>

#include "ui/animation.h"
#include "ui/color.h"
#include "ui/painting.h"
#include "ui/solid_shadow.h"
#include "ui/themed.h"

class QGraphicsOpacityEffect;
class QShortcut;

namespace velmora {

struct OverlayStyle {
    enum class Card { solidShadow, sheet };

    Color dim;
    bool dimDismisses = true;
    double margin = 28;  // the least space between the card and the host's edges
    Card card = Card::solidShadow;
    const SolidShadowCardStyle* solidCard = nullptr;
    Color sheetFill;
    double sheetRadius = 0;
    BlurredShadow sheetShadow;
    Transition fade;

    static const OverlayStyle modal;
    static const OverlayStyle sheet;
};

// Whether a layer above the overlays of `widget`'s subtree owns Escape.
void setEscapeBelongsAbove(QWidget* subtree, bool belongsAbove);
bool escapeBelongsAbove(const QWidget* widget);

class ModalOverlay : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit ModalOverlay(QWidget* host, const OverlayStyle& style = OverlayStyle::modal);
    ~ModalOverlay() override;

    // The card's content; the card is sized to it, at most the host less the margins.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    bool isPresented() const { return presented_; }
    void setPresented(bool presented);

    // Whether Escape is claimed by this overlay right now.
    bool claimsEscape() const;
    // The card's rectangle in the overlay.
    QRect cardGeometry() const;
    double layerOpacity() const { return opacity_.value(); }

    // Follows the escape environment again (setEscapeBelongsAbove calls it).
    void refreshEscape();

signals:
    void dismissRequested();
    // The layer has faded out and is hidden.
    void fadedOut();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutCard();
    void applyOpacity();

    const OverlayStyle& style_;
    QPointer<QWidget> host_;
    QWidget* card_;
    QWidget* content_ = nullptr;
    QShortcut* escape_;
    QGraphicsOpacityEffect* effect_;
    AnimatedValue opacity_{this, 0};
    bool presented_ = false;
    bool pressOnDim_ = false;
};

}  // namespace velmora
