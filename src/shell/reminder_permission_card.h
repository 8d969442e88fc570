#pragma once
// The app's own ask for notification permission, shown in the main window while the ask is on:
// how many of today's tasks are still to come, "Remind me" and "Not now".
#include <QWidget>

#include "ui/animation.h"
#include "ui/themed.h"

class QGraphicsOpacityEffect;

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
    // 1 while the card is in its place, 0 when it has slid out past the trailing edge; it comes
    // and goes with a fade and a spring (response 0.25 s, damping 0.85).
    double presence() const { return shown_.value(); }

signals:
    void presenceChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();
    ReminderPermission& permission_;
    KitLabel* title_ = nullptr;
    ShellButton* allow_ = nullptr;
    ShellButton* later_ = nullptr;
    QGraphicsOpacityEffect* fade_ = nullptr;
    AnimatedValue shown_{this, 0};
};

}  // namespace velmora
