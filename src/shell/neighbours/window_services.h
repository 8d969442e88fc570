#pragma once
// What the main window shows from subsystems not built yet: the settings panes' pending pane,
// the sidebar footer, the notification bell and the update strip. Each
// subsystem's own issue replaces its part.
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

#include "shell/neighbours/tour_services.h"

namespace velmora {

enum class SettingsPane { account, meetings, integrations };

// The pane the settings container opens when it next comes on screen (and then clears).
std::optional<SettingsPane>& pendingSettingsPane();

// The bottom of the sidebars: profile, settings and the signed-in user's way out until the
// real footer lands.
class SidebarFooter : public QWidget {
    Q_OBJECT
public:
    SidebarFooter(std::function<void()> signOut, std::function<void()> onProfile, std::function<void()> onSettings,
                  QWidget* parent = nullptr);
};

// The notification bell at the end of the toolbar; `onOpenTask` opens a task picked in its list.
class NotificationBell : public QWidget {
    Q_OBJECT
public:
    explicit NotificationBell(std::function<void(QUuid)> onOpenTask = {}, QWidget* parent = nullptr);
    const std::function<void(QUuid)>& onOpenTask() const { return onOpenTask_; }

private:
    std::function<void(QUuid)> onOpenTask_;
};

// Reports the single section keys ("c", "d", …) typed in `window` outside text fields, while
// not blocked and no popover is open.
class SectionKeyMonitor : public QObject {
    Q_OBJECT
public:
    // `onKey` answers whether it took the key.
    SectionKeyMonitor(QWidget* window, std::function<bool(const QString& key)> onKey);
    std::function<bool()> isBlocked;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    std::function<bool(const QString&)> onKey_;
};

}  // namespace velmora

