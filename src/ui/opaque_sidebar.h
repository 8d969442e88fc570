#pragma once
// The solid backdrop of the main window's sidebar column, in place of a translucent material:
// placed behind a sidebar's content, it paints the colour it is given (resolved for the
// current appearance) when it sits in a split view's pane, and nothing elsewhere.
#include <QWidget>

#include "ui/color.h"
#include "ui/themed.h"

namespace velmora {

class OpaqueSidebar : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit OpaqueSidebar(const Color& color, QWidget* parent = nullptr);

    bool isInSplitView() const;
    const Color& color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Color color_;
};

}  // namespace velmora
