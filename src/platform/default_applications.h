#pragma once
// Which desktop application opens a MIME type, as xdg-open would pick it: the user's and the
// system's mimeapps.list files ([Default Applications], then [Added Associations]), then the
// applications' mimeinfo.cache, in XDG order; the answer is the desktop entry's Name.
#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

class DefaultApplications {
public:
    // The name of the default application for a type, or none.
    static std::optional<QString> nameFor(const QString& mimeType);
    // The desktop file id ("org.gnome.Evince.desktop") of the default application, or none.
    static std::optional<QString> desktopIdFor(const QString& mimeType);

    // The folders searched, most important first (for tests: they follow the XDG variables).
    static QStringList configDirs();
    static QStringList applicationDirs();
};

// Shows a file selected in the desktop's file manager (org.freedesktop.FileManager1), or opens
// its folder when no file manager answers. True when the file manager answered.
bool revealInFileManager(const QString& path, QDBusConnection bus = QDBusConnection::sessionBus());

}  // namespace velmora
