#pragma once
// A button that reads as an inline text link: ink text, 60 % while pressed, underlined in ink at
// half opacity while the pointer is over an enabled link, 45 % opacity when disabled.
#include <QAbstractButton>

#include "ui/interaction_state.h"
#include "ui/themed.h"
#include "ui/typography.h"

namespace velmora {

struct ShellLinkStyle {
    static constexpr double pressedOpacity = 0.6;
    static constexpr double underlineOpacity = 0.5;
};

class ShellLink : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    ShellLink(const QString& title, const TextStyle& font = ShellFont::body, QWidget* parent = nullptr);

    bool showsUnderline() const { return state_.hovered() && isEnabled(); }
    InteractionState& interaction() { return state_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextStyle font_;
    InteractionState state_{this};
};

}  // namespace velmora
