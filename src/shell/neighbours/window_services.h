#pragma once
// What the main window shows from subsystems not built yet: the settings panes' pending pane,
// guided tours, the sidebar footer, the notification bell and the update strip. Each
// subsystem's own issue replaces its part.
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace velmora {

enum class SettingsPane { account, meetings, integrations };

// The pane the settings container opens when it next comes on screen (and then clears).
std::optional<SettingsPane>& pendingSettingsPane();

struct SectionTour {
    QString id;
    QString label;
    QString title;
};

// The bottom of the work sidebar: the signed-in user's way out until the real footer lands.
class SidebarFooter : public QWidget {
    Q_OBJECT
public:
    explicit SidebarFooter(std::function<void()> signOut, QWidget* parent = nullptr);
};

// The notification bell at the end of the toolbar.
class NotificationBell : public QWidget {
    Q_OBJECT
public:
    explicit NotificationBell(QWidget* parent = nullptr);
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

Q_DECLARE_METATYPE(velmora::SectionTour)
