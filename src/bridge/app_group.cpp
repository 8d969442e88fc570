#include "bridge/app_group.h"

#include <QDir>

#include "foundation/files.h"
#include "foundation/logging.h"

namespace velmora::AppGroup {
using namespace Qt::StringLiterals;

VELMORA_LOGGING_CATEGORY(lcAppGroup, "appgroup")

QString fileName(File file) {
    switch (file) {
    case File::snapshot: return u"widget-snapshot.json"_s;
    case File::pending: return u"widget-pending.json"_s;
    }
    return {};
}

std::optional<File> fileFromName(const QString& name) {
    for (File file : {File::snapshot, File::pending})
        if (fileName(file) == name) return file;
    return std::nullopt;
}

std::optional<QString> containerURL() {
    const QString container = AppPaths::appGroupContainer();
    if (container.isEmpty()) return std::nullopt;
    const QString shared = QDir(container).filePath(u"Shared"_s);
    if (!QDir().mkpath(shared)) {
        qCCritical(lcAppGroup) << "could not create the shared directory";
        return std::nullopt;
    }
    return shared;
}

std::optional<QString> url(File file) {
    const std::optional<QString> folder = containerURL();
    if (!folder) return std::nullopt;
    return QDir(*folder).filePath(fileName(file));
}

}  // namespace velmora::AppGroup
