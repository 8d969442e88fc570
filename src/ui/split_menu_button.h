#pragma once
// A two-part button: the main part runs the most common action at once; the chevron beside it
// opens a menu of related actions, each with an icon tile, a title, a line of explanation and
// an optional key cap. Both parts wear ShellButtonStyle, joined into one rounded control.
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

#include "ui/shell_button.h"
#include "ui/themed.h"

namespace velmora {

class Popover;

class SplitMenuButton : public Themed<QWidget> {
    Q_OBJECT
public:
    struct Item {
        QUuid id;
        QString title;
        QString detail;
        QString icon;
        std::optional<QString> shortcut;
        std::function<void()> action;
    };

    static constexpr double menuWidth = 304;
    static constexpr double chevronSize = 10;
    static constexpr double ruleOpacityOnPrimary = 0.25;

    SplitMenuButton(const QString& title, const QString& icon, ShellButtonStyle::Kind kind, std::optional<QString> heading,
                    std::optional<QString> help, std::function<void()> primary, QList<Item> items, QWidget* parent = nullptr);

    ShellButton* mainPart() const { return main_; }
    ShellButton* chevronPart() const { return chevron_; }
    Popover* menu() const { return popover_; }
    bool isOpen() const;
    // Runs a row as a click would: closes the menu, then runs its action.
    void activate(int row);

private:
    void toggle();
    void buildMenu();

    ShellButtonStyle::Kind kind_;
    std::optional<QString> heading_;
    std::function<void()> primary_;
    QList<Item> items_;
    ShellButton* main_;
    ShellButton* chevron_;
    Popover* popover_;
};

}  // namespace velmora
