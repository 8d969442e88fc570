#pragma once
// Where the files shared with the widgets program live: the folder "Shared" in the app group's
// container (AppPaths::appGroupContainer()), which both programs resolve alike. Nothing is
// remembered: each call makes the folder again if it was removed.
#include <QString>

#include <optional>

namespace velmora::AppGroup {

enum class File { snapshot, pending };

// "widget-snapshot.json", "widget-pending.json".
QString fileName(File file);
// Exact, case-sensitive: no file for any other name.
std::optional<File> fileFromName(const QString& name);
// The shared folder, created when missing; none when it cannot be had.
std::optional<QString> containerURL();
// The folder followed by the file's name; none without a folder. Creates no file.
std::optional<QString> url(File file);

}  // namespace velmora::AppGroup
