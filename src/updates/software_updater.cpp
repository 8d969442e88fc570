#include "updates/software_updater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

#include "backend/http_transport.h"
#include "foundation/files.h"
#include "foundation/logging.h"
#include "updates/update_signature.h"

namespace velmora {
using namespace Qt::StringLiterals;

VELMORA_LOGGING_CATEGORY(lcUpdates, "updates")

SoftwareUpdater::SoftwareUpdater(Config config, std::shared_ptr<HttpTransport> transport)
    : config_(std::move(config)), transport_(std::move(transport)) {}

bool SoftwareUpdater::checks(const AppcastItem& item, const QByteArray& bytes) const {
    if (item.length >= 0 && bytes.size() != item.length) return false;
    return isValidEd25519Signature(bytes, item.signature, config_.publicKey);
}

QCoro::Task<std::optional<SoftwareUpdater::Ready>> SoftwareUpdater::checkAndDownload() {
    try {
        HttpRequest feedRequest;
        feedRequest.url = config_.feed;
        const HttpResponse feed = co_await transport_->send(feedRequest, CancellationToken());
        if (!feed.isSuccess()) {
            qCWarning(lcUpdates) << "update feed answered" << feed.status;
            co_return std::nullopt;
        }
        const std::optional<AppcastItem> item = newestNewerItem(parseAppcast(feed.body), config_.runningVersion);
        if (!item) co_return std::nullopt;
        // Only web addresses: the feed must not point the updater at local files.
        if (item->url.scheme() != u"https"_s && item->url.scheme() != u"http"_s) {
            qCWarning(lcUpdates) << "update archive address refused";
            co_return std::nullopt;
        }
        HttpRequest download;
        download.url = item->url;
        const HttpResponse archive = co_await transport_->send(download, CancellationToken());
        if (!archive.isSuccess()) {
            qCWarning(lcUpdates) << "update download answered" << archive.status;
            co_return std::nullopt;
        }
        const QString path = QDir(config_.downloadFolder).filePath(u"Velmora-"_s + QString(item->version).replace(u'/', u'_') + u".tar.gz"_s);
        if (!checks(*item, archive.body)) {
            QFile::remove(path);
            qCWarning(lcUpdates).noquote() << "update" << item->version << "is not properly signed; discarded";
            co_return std::nullopt;
        }
        writeFileAtomically(path, archive.body);
        co_return Ready{*item, path};
    } catch (const std::exception& error) {
        qCWarning(lcUpdates) << "update check failed:" << error.what();
        co_return std::nullopt;
    }
}

bool SoftwareUpdater::install(const Ready& ready) const {
    std::optional<QByteArray> bytes;
    try {
        bytes = readFileIfExists(ready.archivePath);
    } catch (const FileError&) {
    }
    if (!bytes || !checks(ready.item, *bytes)) {
        QFile::remove(ready.archivePath);
        qCWarning(lcUpdates).noquote() << "update" << ready.item.version << "no longer checks out; discarded";
        return false;
    }
    const QDir root(config_.installRoot);
    const QString versionName = QString(ready.item.version).replace(u'/', u'_');
    const QString target = root.filePath(u"versions/"_s + versionName);
    const QString unpacking = target + u".unpacking"_s;
    QDir(unpacking).removeRecursively();
    if (!QDir().mkpath(unpacking)) return false;
    QProcess tar;
    tar.start(u"tar"_s, {u"-xzf"_s, ready.archivePath, u"-C"_s, unpacking, u"--no-same-owner"_s});
    if (!tar.waitForFinished(120000) || tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0) {
        qCWarning(lcUpdates).noquote() << "could not unpack update" << ready.item.version;
        QDir(unpacking).removeRecursively();
        return false;
    }
    QDir(target).removeRecursively();
    if (!QDir().rename(unpacking, target)) return false;
    // Switch in one step: a new link renamed over the old one.
    const QString link = root.filePath(u"current"_s);
    const QString newLink = link + u".new"_s;
    QFile::remove(newLink);
    if (!QFile::link(u"versions/"_s + versionName, newLink) || ::rename(QFile::encodeName(newLink), QFile::encodeName(link)) != 0) {
        qCWarning(lcUpdates).noquote() << "could not switch to update" << ready.item.version;
        return false;
    }
    QFile::remove(ready.archivePath);
    return true;
}

}  // namespace velmora
