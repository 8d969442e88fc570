#pragma once
// Files on disk: whole-file writes that never leave a half-written file, and the application's
// folders (its private data, its caches, the container shared with the widgets program and its
// preferences). VELMORA_DATA_ROOT or AppPaths::setRoot puts all of them under one folder, which
// is how tests and side-by-side installs keep apart from the user's data.
#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

namespace velmora {

class FileError : public std::runtime_error {
public:
    FileError(const QString& path, const QString& reason);
    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }

private:
    QString path_;
    QString reason_;
};

// Replaces the file with the data in one step (a temporary file renamed over it), creating the
// parent folders. Readers see the old content or the new, never a mix. Throws FileError.
void writeFileAtomically(const QString& path, const QByteArray& data);
// The file's content; none when it does not exist. Throws FileError when it exists but cannot be read.
std::optional<QByteArray> readFileIfExists(const QString& path);

// The identifier of the container shared with the widgets program.
inline constexpr char kAppGroupIdentifier[] = "7QDM2WZKPB.com.velmora.mac";

// The application's folders, created on first use. Without a root they follow the XDG base
// folders: data (~/.local/share/velmora), caches (~/.cache/velmora), the shared container
// (~/.local/share/<app group identifier>) and preferences (~/.config/velmora). Under a root they
// are <root>/application-support, caches, app-group and preferences.
class AppPaths {
public:
    static QString applicationSupport();
    static QString caches();
    static QString appGroupContainer();
    static QString preferences();

    // Overrides VELMORA_DATA_ROOT; an empty root restores the environment/XDG folders.
    static void setRoot(const QString& root);
    static QString root();  // the root in effect, empty for the XDG folders
};

}  // namespace velmora
