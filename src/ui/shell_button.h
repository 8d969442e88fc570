#pragma once
// The app-wide button. `ShellButtonStyle` says what a button is (primary, outline or ghost;
// icon only or not; which corners are rounded); the control size sets its metrics; the look
// of each kind is a named `ShellButtonLook`. Pressed beats hover; a disabled button keeps
// tracking hover and draws at 45 % opacity.
//
//   auto* add = new ShellButton(u"Add"_s, u"plus"_s, {ShellButtonStyle::Kind::primary}, parent);
//   add->setControlSize(ControlSize::small);
#include <QAbstractButton>

#include "ui/color.h"
#include "ui/interaction_state.h"
#include "ui/painting.h"
#include "ui/themed.h"
#include "ui/typography.h"

namespace velmora {

enum class ControlSize { mini, small, regular, large, extraLarge };

struct ShellButtonStyle {
    enum class Kind { primary, outline, ghost };
    enum class Corners { all, leading, trailing };

    Kind kind = Kind::primary;
    bool iconOnly = false;
    Corners corners = Corners::all;

    static constexpr double radius = 8;
    CornerRadii radii() const;

    friend bool operator==(const ShellButtonStyle&, const ShellButtonStyle&) = default;
};

struct ShellButtonMetrics {
    double height;
    double iconOnlyMinWidth;
    double sidePadding;
    TextStyle label;

    static const ShellButtonMetrics& forSize(ControlSize size);
};

struct ShellButtonLook {
    Color text, textHover;
    Color fill, fillHover, fillPressed;
    Color border;
    double borderWidth = 0;

    static const ShellButtonLook primary;
    static const ShellButtonLook outline;
    static const ShellButtonLook ghost;
    static const ShellButtonLook& forKind(ShellButtonStyle::Kind kind);
};

// The label layout the button style uses: the symbol (system size 12, semibold), 6 apart from
// the title in the button's font.
struct ShellLabelStyle {
    static constexpr double iconSize = 12;
    static constexpr double spacing = 6;
    static constexpr FontWeight iconWeight = FontWeight::semibold;

    static double width(const QString& title, const QString& symbol, const TextStyle& font);
    static void paint(QPainter& painter, const QRectF& box, const QString& title, const QString& symbol,
                      const TextStyle& font, const QColor& color);
};

class ShellButton : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    ShellButton(const QString& title, const QString& symbol, const ShellButtonStyle& style, QWidget* parent = nullptr);

    const ShellButtonStyle& style() const { return style_; }
    ControlSize controlSize() const { return size_; }
    void setControlSize(ControlSize size);
    const QString& symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    // A symbol drawn at its own size and weight in place of the label layout's (a chevron).
    void setSymbolLook(double size, FontWeight weight);
    InteractionState& interaction() { return state_; }
    // A one-pixel rule over the leading edge (where two joined buttons meet).
    void setLeadingRule(const Color& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The fill, text and opacity the button draws with in a state.
    struct Resolved {
        Color fill;
        Color text;
        double opacity;
    };
    static Resolved resolve(const ShellButtonStyle& style, bool hovered, bool pressed, bool enabled);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    ShellButtonStyle style_;
    ControlSize size_ = ControlSize::regular;
    QString symbol_;
    std::optional<std::pair<double, FontWeight>> symbolLook_;
    std::optional<Color> leadingRule_;
    InteractionState state_{this};
};

}  // namespace velmora
