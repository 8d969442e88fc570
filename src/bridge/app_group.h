#pragma once
// Where the files shared with the widgets program live. Both programs resolve the folder alike:
// "Shared" in the app group's container (AppPaths::appGroupContainer()) when that can be had,
// else "Shared" in the calling program's own applicationSupport(), which the other program
// never sees (isShared() tells which). A host that needs a folder of its own sets the override.
// Nothing is remembered: each call makes the folder again if it was removed.
#include <QString>

#include <optional>

namespace velmora::AppGroup {

enum class File { snapshot, pending };

// "7QDM2WZKPB.com.velmora.mac".
QString identifier();

// Wins over every other rule, taken as it is ("Shared" is not appended). Set before first use;
// not synchronised. An empty text clears it.
void setContainerOverride(const QString& folder);
std::optional<QString> containerOverride();

// "widget-snapshot.json", "widget-pending.json".
QString fileName(File file);
// Exact, case-sensitive: no file for any other name.
std::optional<File> fileFromName(const QString& name);
// The shared folder, created when missing; none when it cannot be had.
std::optional<QString> containerURL();
// True when the group's container is there for this program, so the widgets see what it writes.
// Ignores the override; creates and logs nothing.
bool isShared();
// The folder followed by the file's name; none without a folder. Creates no file.
std::optional<QString> url(File file);

}  // namespace velmora::AppGroup
