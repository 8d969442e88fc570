#include "platform/default_applications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QUrl>

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

QStringList envPaths(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    QStringList paths = (value.isEmpty() ? fallback : value).split(u':', Qt::SkipEmptyParts);
    return paths;
}

QString envPath(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// The entries of one group of a key file, in order.
QList<std::pair<QString, QString>> groupEntries(const QString& path, const QString& group) {
    QList<std::pair<QString, QString>> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return entries;
    QTextStream in(&file);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            inGroup = line == u'[' + group + u']';
            continue;
        }
        if (!inGroup) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        entries.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return entries;
}

std::optional<QString> desktopFile(const QString& id) {
    // Desktop ids map sub-folders to dashes ("kde-okular.desktop" may be kde/okular.desktop).
    for (const QString& dir : DefaultApplications::applicationDirs()) {
        const QString direct = dir + u'/' + id;
        if (QFileInfo::exists(direct)) return direct;
        const QString nested = dir + u'/' + QString(id).replace(u'-', u'/');
        if (QFileInfo::exists(nested)) return nested;
    }
    return std::nullopt;
}

}  // namespace

QStringList DefaultApplications::configDirs() {
    QStringList dirs{envPath("XDG_CONFIG_HOME", QDir::homePath() + u"/.config"_s)};
    dirs << envPaths("XDG_CONFIG_DIRS", u"/etc/xdg"_s);
    return dirs;
}

QStringList DefaultApplications::applicationDirs() {
    QStringList dirs{envPath("XDG_DATA_HOME", QDir::homePath() + u"/.local/share"_s) + u"/applications"_s};
    for (const QString& dir : envPaths("XDG_DATA_DIRS", u"/usr/local/share:/usr/share"_s)) dirs << dir + u"/applications"_s;
    return dirs;
}

std::optional<QString> DefaultApplications::desktopIdFor(const QString& mimeType) {
    if (mimeType.isEmpty()) return std::nullopt;
    QStringList lists;
    for (const QString& dir : configDirs()) lists << dir + u"/mimeapps.list"_s;
    for (const QString& dir : applicationDirs()) lists << dir + u"/mimeapps.list"_s;
    for (const QString& group : {u"Default Applications"_s, u"Added Associations"_s}) {
        for (const QString& list : lists) {
            for (const auto& [key, value] : groupEntries(list, group)) {
                if (key != mimeType) continue;
                for (const QString& id : value.split(u';', Qt::SkipEmptyParts))
                    if (desktopFile(id)) return id;
            }
        }
    }
    for (const QString& dir : applicationDirs()) {
        for (const auto& [key, value] : groupEntries(dir + u"/mimeinfo.cache"_s, u"MIME Cache"_s)) {
            if (key != mimeType) continue;
            for (const QString& id : value.split(u';', Qt::SkipEmptyParts))
                if (desktopFile(id)) return id;
        }
    }
    return std::nullopt;
}

std::optional<QString> DefaultApplications::nameFor(const QString& mimeType) {
    const auto id = desktopIdFor(mimeType);
    if (!id) return std::nullopt;
    const auto path = desktopFile(*id);
    if (!path) return std::nullopt;
    for (const auto& [key, value] : groupEntries(*path, u"Desktop Entry"_s))
        if (key == u"Name"_s) return value;
    return std::nullopt;
}

bool revealInFileManager(const QString& path, QDBusConnection bus) {
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s,
                                                       u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QDBusMessage reply = bus.isConnected() ? bus.call(call, QDBus::Block, 2000) : QDBusMessage();
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    return false;
}

}  // namespace velmora
