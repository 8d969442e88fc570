#pragma once
// The small base every kit view derives from. Painted views need nothing from it: the palette
// swap of an appearance change repaints them and they resolve their Colors while painting. A
// view that hands colours to stock widgets (a QLabel's text colour, a QLineEdit's palette)
// does so in `paletteChanged()`, which runs once at construction of the first paint and again
// after every appearance change; never only once in a constructor.
//
//   class FilterSearchField : public Themed<QWidget> {
//       void paletteChanged() override { setTextColor(field_, ShellPalette::ink); }
//   };
#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <type_traits>

#include "ui/color.h"
#include "ui/theme.h"
#include "ui/typography.h"

namespace velmora {

template <class Base>
class Themed : public Base {
public:
    template <class... Args>
        requires(!(sizeof...(Args) == 1 && (std::is_base_of_v<Themed, std::remove_cvref_t<Args>> && ...)))
    explicit Themed(Args&&... args) : Base(std::forward<Args>(args)...) {
        QObject::connect(&Theme::shared(), &Theme::changed, this, [this] {
            paletteChanged();
            this->update();
        });
    }

    Themed(const Themed&) = delete;
    Themed& operator=(const Themed&) = delete;

protected:
    // Gives stock child widgets their colours for the current appearance.
    virtual void paletteChanged() {}

    bool event(QEvent* e) override {
        if (e->type() == QEvent::Polish && !polished_) {
            polished_ = true;
            paletteChanged();
        }
        return Base::event(e);
    }

private:
    bool polished_ = false;
};

// Sets the colour stock widgets draw their text with (window text, text and button text).
void setTextColor(QWidget* widget, const Color& color);

// A stock label in a text style and a Color that follows the appearance.
class KitLabel : public Themed<QLabel> {
public:
    KitLabel(const QString& text, const TextStyle& style, const Color& color, QWidget* parent = nullptr);

    void setStyle(const TextStyle& style);
    void setColor(const Color& color);
    const Color& color() const { return color_; }

protected:
    void paletteChanged() override;

private:
    Color color_;
};

}  // namespace velmora
