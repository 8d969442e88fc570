#pragma once
// The app's own ask for notification permission, shown in the main window while the ask is on:
// how many of today's tasks are still to come, "Remind me" and "Not now".
#include <QWidget>

#include "ui/themed.h"

namespace velmora {

class KitLabel;
class ReminderPermission;
class ShellButton;

class ReminderPermissionCard : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit ReminderPermissionCard(ReminderPermission& permission, QWidget* parent = nullptr);

    // "You have a task coming up today", or "You have N tasks coming up today".
    static QString waitingText(int waiting);

    KitLabel* titleLabel() const { return title_; }
    ShellButton* allowButton() const { return allow_; }
    ShellButton* laterButton() const { return later_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();
    ReminderPermission& permission_;
    KitLabel* title_ = nullptr;
    ShellButton* allow_ = nullptr;
    ShellButton* later_ = nullptr;
};

}  // namespace velmora
