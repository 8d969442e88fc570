#include "shell/hand_offs.h"

#include <QApplication>
#include <QWidget>

#include "foundation/notification_center.h"
#include "shell/main_window_view.h"
#include "ui/popover.h"

namespace velmora {

std::optional<QUuid>& pendingTaskToOpen() {
    static std::optional<QUuid> pending;
    return pending;
}

std::optional<SearchHandoff>& pendingSearchHandoff() {
    static std::optional<SearchHandoff> pending;
    return pending;
}

std::optional<QUuid> takePendingTaskToOpen() { return std::exchange(pendingTaskToOpen(), std::nullopt); }

std::optional<SearchHandoff> takePendingSearchHandoff() { return std::exchange(pendingSearchHandoff(), std::nullopt); }

namespace {
std::function<void()>& rebuilder() {
    static std::function<void()> rebuild;
    return rebuild;
}
}  // namespace

void setMainWindowRebuilder(std::function<void()> rebuild) { rebuilder() = std::move(rebuild); }

void showMainWindow() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->findChild<MainWindowView*>()) continue;
        if (!top->isVisible() && !top->isMinimized()) continue;
        if (top->isMinimized()) top->showNormal();
        top->show();
        top->raise();
        top->activateWindow();
        return;
    }
    if (rebuilder()) rebuilder()();
}

void openTaskInMainWindow(const QUuid& taskId) {
    pendingTaskToOpen() = taskId;
    showMainWindow();
    NotificationCenter::defaultCenter().post(notifications::velmoraOpenTask, QVariant::fromValue(taskId));
}

void openSearchHitInMainWindow(const SearchHandoff& handoff) {
    pendingSearchHandoff() = handoff;
    showMainWindow();
    NotificationCenter::defaultCenter().post(notifications::velmoraOpenSearchHit, QVariant::fromValue(handoff));
}

bool popoverIsOpen() {
    if (QApplication::activePopupWidget()) return true;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && qobject_cast<Popover*>(top)) return true;
    }
    return false;
}

}  // namespace velmora
