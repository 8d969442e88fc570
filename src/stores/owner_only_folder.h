#pragma once
// Folders of the user's own data (the offline queue, screen snapshots) readable by nobody else.
#include <QString>

namespace velmora {

// Creates the folder with its parents and makes it owner-only (rwx------); false when it could
// not be made.
bool makeOwnerOnlyFolder(const QString& path);

}  // namespace velmora
