#pragma once
// The small spinning progress mark: twelve spokes fading round, turned by the shared animation
// driver while it is on screen; with reduce motion it stands still.
#include <QWidget>

#include "ui/animation.h"
#include "ui/color.h"
#include "ui/themed.h"

namespace velmora {

struct SpinnerStyle {
    double side = 16;
    double spokeWidth = 1.6;
    double innerRadius = 3.5;
    double outerRadius = 6.5;
    std::chrono::milliseconds turn{720};  // one full turn

    static const SpinnerStyle regular;
    static const SpinnerStyle mini;  // the mini progress indicator
};

class Spinner : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr, const SpinnerStyle& style = SpinnerStyle::regular);
    ~Spinner() override;
    void setColor(const Color& color);
    const Color& color() const { return color_; }
    QSize sizeHint() const override;
    bool isSpinning() const;

    // Draws the spokes at a turn fraction (0…1) centred in `box`.
    static void paint(QPainter& painter, const QRectF& box, const SpinnerStyle& style, const QColor& color, double turn);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const SpinnerStyle& style_;
    Color color_;
    AnimationDriver::Id frames_ = 0;
};

}  // namespace velmora
