#pragma once
// A chip that opens a menu: optional symbol, caption, chevron, on a surface-filled rounded
// rectangle with a line border. `isActive` only changes the caption's and icon's colour (ink
// rather than muted). Without a width it is as wide as its content; with one it is at least
// that wide, and exactly that unless it `expands`.
#include <QAbstractButton>

#include <functional>
#include <optional>

#include "ui/interaction_state.h"
#include "ui/themed.h"
#include "ui/typography.h"

class QMenu;

namespace velmora {

class ChipMenu : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    using MenuBuilder = std::function<void(QMenu& menu)>;

    static constexpr double radius = 9;
    static constexpr double spacing = 6;
    static constexpr double horizontalPadding = 9;
    static constexpr double verticalPadding = 5;
    static constexpr double iconSize = 10;
    static constexpr double chevronSize = 8;
    static constexpr double minimumSpacer = 2;

    ChipMenu(const QString& text, const std::optional<QString>& icon, bool isActive, std::optional<double> width,
             bool expands, const std::optional<QString>& help, MenuBuilder content, QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return active_; }
    // The menu as the builder makes it (built anew for every opening).
    void buildMenu(QMenu& menu) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void menuAboutToOpen(QMenu* menu);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double contentWidth() const;
    void openMenu();

    std::optional<QString> icon_;
    bool active_;
    std::optional<double> width_;
    bool expands_;
    MenuBuilder content_;
    InteractionState state_{this};
};

}  // namespace velmora
