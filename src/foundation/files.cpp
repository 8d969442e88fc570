#include "foundation/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

namespace velmora {
namespace {

QMutex rootMutex;
std::optional<QString> rootOverride;

QString folder(const QString& underRoot, QStandardPaths::StandardLocation location, const QString& name) {
    const auto base = AppPaths::root();
    const auto path = base.isEmpty() ? QStandardPaths::writableLocation(location) + u'/' + name
                                     : base + u'/' + underRoot;
    // Best effort: a folder that cannot be made shows up as a FileError on the first write.
    QDir().mkpath(path);
    return path;
}

}  // namespace

FileError::FileError(const QString& path, const QString& reason)
    : std::runtime_error(QStringLiteral("%1: %2").arg(path, reason).toStdString()), path_(path), reason_(reason) {}

void writeFileAtomically(const QString& path, const QByteArray& data) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        throw FileError(path, QStringLiteral("cannot create the folder"));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw FileError(path, file.errorString());
    }
    if (file.write(data) != data.size()) {
        const auto reason = file.errorString();
        file.cancelWriting();
        throw FileError(path, reason);
    }
    if (!file.commit()) {
        throw FileError(path, file.errorString());
    }
}

std::optional<QByteArray> readFileIfExists(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileError(path, file.errorString());
    }
    return file.readAll();
}

QString AppPaths::applicationSupport() {
    return folder(QStringLiteral("application-support"), QStandardPaths::GenericDataLocation, QStringLiteral("velmora"));
}

QString AppPaths::caches() {
    return folder(QStringLiteral("caches"), QStandardPaths::GenericCacheLocation, QStringLiteral("velmora"));
}

QString AppPaths::appGroupContainer() {
    return folder(QStringLiteral("app-group"), QStandardPaths::GenericDataLocation,
                  QString::fromLatin1(kAppGroupIdentifier));
}

QString AppPaths::preferences() {
    return folder(QStringLiteral("preferences"), QStandardPaths::GenericConfigLocation, QStringLiteral("velmora"));
}

void AppPaths::setRoot(const QString& root) {
    QMutexLocker lock(&rootMutex);
    if (root.isEmpty()) {
        rootOverride.reset();
    } else {
        rootOverride = root;
    }
}

QString AppPaths::root() {
    {
        QMutexLocker lock(&rootMutex);
        if (rootOverride) {
            return *rootOverride;
        }
    }
    return qEnvironmentVariable("VELMORA_DATA_ROOT");
}

}  // namespace velmora
