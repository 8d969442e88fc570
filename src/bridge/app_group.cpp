#include "bridge/app_group.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/files.h"
#include "foundation/logging.h"

namespace velmora::AppGroup {
using namespace Qt::StringLiterals;

VELMORA_LOGGING_CATEGORY(lcAppGroup, "appgroup")

namespace {

std::optional<QString> overrideFolder;

std::optional<QString> ensureFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        qCCritical(lcAppGroup) << "could not create the shared directory";
        return std::nullopt;
    }
    return folder;
}

}  // namespace

QString identifier() { return QString::fromLatin1(kAppGroupIdentifier); }

void setContainerOverride(const QString& folder) {
    overrideFolder = folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
}

std::optional<QString> containerOverride() { return overrideFolder; }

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

bool isShared() {
    const QString container = AppPaths::appGroupContainer();
    return !container.isEmpty() && QFileInfo(container).isDir();
}

std::optional<QString> containerURL() {
    if (overrideFolder) return ensureFolder(*overrideFolder);
    QString base;
    if (isShared()) {
        base = AppPaths::appGroupContainer();
    } else {
        qCInfo(lcAppGroup) << "app group unavailable, falling back to the private container";
        base = AppPaths::applicationSupport();
        if (base.isEmpty() || !QFileInfo(base).isDir()) return std::nullopt;
    }
    return ensureFolder(QDir(base).filePath(u"Shared"_s));
}

std::optional<QString> url(File file) {
    const std::optional<QString> folder = containerURL();
    if (!folder) return std::nullopt;
    return QDir(*folder).filePath(fileName(file));
}

}  // namespace velmora::AppGroup
