#pragma once
// A popover: a small window hung from an anchor control, with an arrow pointing at it.
//
// Behaviours, as the designs name them:
//   transient           closes on any click outside it (a Qt popup);
//   semitransient       closes only when the user works in the window that holds its anchor,
//                       so it stays open while the user uses other windows;
//   applicationDefined  closes only when the code closes it.
// `keepSemitransient()` makes a popover semitransient and keeps it so: setting it back to
// transient later is undone at once (application-defined stays). Every popover closes on
// Escape. `Chrome::none` drops the popover's own background, border and arrow so the content
// draws its own chrome.
#include <QPointer>
#include <QWidget>

#include "ui/color.h"
#include "ui/themed.h"

namespace velmora {

struct PopoverStyle {
    Color fill;
    Color border;
    double radius = 10;
    double arrowWidth = 18;
    double arrowHeight = 8;
    double gap = 2;  // between the anchor's edge and the arrow's tip

    static const PopoverStyle regular;
};

class Popover : public Themed<QWidget> {
    Q_OBJECT
public:
    enum class Behaviour { transient, semitransient, applicationDefined };
    enum class Chrome { standard, none };

    Popover(QWidget* anchor, Behaviour behaviour = Behaviour::transient, Chrome chrome = Chrome::standard);
    ~Popover() override;

    QWidget* anchor() const { return anchor_; }
    Behaviour behaviour() const { return behaviour_; }
    void setBehaviour(Behaviour behaviour);
    void keepSemitransient();
    bool keepsSemitransient() const { return keepSemitransient_; }
    Chrome chrome() const { return chrome_; }

    // The content; the popover takes its size from it (plus the arrow and border).
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    void open();
    // Closes it; `closed` follows whichever way it closed.
    void dismiss();
    bool isOpen() const { return isVisible(); }

    // Where the popover goes for an anchor rectangle (global) and a screen area.
    static QRect placement(const QRect& anchor, const QSize& size, const QRect& screen, double gap);

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWindowFlags();
    void layoutContent();
    QPainterPath shape() const;

    QPointer<QWidget> anchor_;
    QPointer<QWidget> watchedWindow_;
    Behaviour behaviour_;
    Chrome chrome_;
    bool keepSemitransient_ = false;
    QWidget* content_ = nullptr;
    double arrowX_ = 0;  // the arrow's tip, from the popover's left edge
    const PopoverStyle& style_ = PopoverStyle::regular;
};

}  // namespace velmora
