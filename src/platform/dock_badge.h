#pragma once
// The count on the app's launcher icon (the dock tile's badge), through the launcher-entry
// protocol that docks and panels on the session bus follow: a signal carrying the app's desktop
// entry and its count. Nothing happens where nobody listens.
#include <QDBusConnection>
#include <QString>

#include <optional>

namespace velmora {

class DockBadge {
public:
    virtual ~DockBadge() = default;
    // The badge text, or none to remove it.
    virtual void setBadgeLabel(const std::optional<QString>& label) = 0;

    // The app's badge, on the launcher entry of "velmora.desktop".
    static DockBadge& shared();
};

class LauncherEntryBadge final : public DockBadge {
public:
    explicit LauncherEntryBadge(QDBusConnection bus = QDBusConnection::sessionBus(),
                                QString desktopEntry = QStringLiteral("velmora.desktop"));
    void setBadgeLabel(const std::optional<QString>& label) override;
    const std::optional<QString>& label() const { return label_; }

    static inline const QString path = QStringLiteral("/com/velmora/LauncherEntry");
    static inline const QString interface = QStringLiteral("com.canonical.Unity.LauncherEntry");

private:
    QDBusConnection bus_;
    QString appUri_;
    std::optional<QString> label_;
};

}  // namespace velmora
