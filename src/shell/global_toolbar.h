#pragma once
// The row of controls at the trailing end of the window's toolbar: the search field that opens
// global search (Ctrl+K), the "New task" split button, the help menu and the notification bell.
// It decides nothing: every control calls back into the window.
#include <QAbstractButton>
#include <QWidget>

#include <functional>

#include "ui/interaction_state.h"
#include "ui/themed.h"

class QMenu;

namespace velmora {

class ShellButton;
class SplitMenuButton;

// The search field: a button that looks like a field, 220 by 28.
class ToolbarSearchField : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    explicit ToolbarSearchField(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(220, 28); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InteractionState state_{this};
};

class GlobalToolbar : public Themed<QWidget> {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onSearch;
        std::function<void()> onCapture;
        std::function<void()> onDictate;
        std::function<void()> onTour;
    };

    GlobalToolbar(Actions actions, QWidget* bell, QWidget* parent = nullptr);

    void setCanCapture(bool canCapture);
    ToolbarSearchField* searchField() const { return search_; }
    SplitMenuButton* newTask() const { return newTask_; }
    ShellButton* help() const { return help_; }
    QMenu* helpMenu() const { return helpMenu_; }

private:
    Actions actions_;
    ToolbarSearchField* search_;
    SplitMenuButton* newTask_;
    ShellButton* help_;
    QMenu* helpMenu_;
};

}  // namespace velmora
