#include "ui/remote_file_actions.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <qcoro/qcoronetwork.h>

#include "capture/regex_cache.h"
#include "foundation/files.h"
#include "foundation/hashing.h"
#include "foundation/logging.h"
#include "platform/default_applications.h"
#include "ui/url_opener.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
VELMORA_LOGGING_CATEGORY(lcFileActions, "fileactions")

QString quoted(const QString& name) { return u"\""_s + name + u"\""_s; }
}  // namespace

RemoteFileActions::RemoteFileActions(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {
    savePanel_ = [](const QString& suggested, const QString& start) -> std::optional<QString> {
        const QString chosen = QFileDialog::getSaveFileName(nullptr, QString(), QDir(start).filePath(suggested));
        if (chosen.isEmpty()) return std::nullopt;
        return chosen;
    };
    revealer_ = [](const QString& path) { revealInFileManager(path); };
}

void RemoteFileActions::setPreviewing(const std::optional<QString>& path) {
    if (previewing_ == path) return;
    previewing_ = path;
    emit previewingChanged();
}

void RemoteFileActions::setFailure(const std::optional<QString>& failure) {
    if (failure_ == failure) return;
    failure_ = failure;
    emit failureChanged();
}

void RemoteFileActions::setLoadingKey(const std::optional<QString>& key) {
    if (loadingKey_ == key) return;
    loadingKey_ = key;
    emit loadingKeyChanged();
}

QString RemoteFileActions::openFailure(const QString& name) {
    return quoted(name) + u" wouldn't open. Check your connection and try again?"_s;
}

QString RemoteFileActions::saveFailure(const QString& name) { return quoted(name) + u" wouldn't save there. Try another folder?"_s; }

QString RemoteFileActions::localFileName(const QString& name) {
    QString cleaned = name;
    cleaned.replace(u'/', u'-');
    // "." and ".." name folders, not files: they would put the copy outside its folder.
    if (cleaned.isEmpty() || cleaned == u"."_s || cleaned == u".."_s) return u"file"_s;
    return cleaned;
}

QString RemoteFileActions::localPathFor(const QString& url, const QString& name, const QString& cacheRoot) {
    const QString folder = QString::number(fnv1a64(url.toUtf8()), 16);
    return cacheRoot + u"/TaskFiles/"_s + folder + u'/' + localFileName(name);
}

QString RemoteFileActions::normaliseLink(const QString& link) {
    qsizetype begin = 0, end = link.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(link.at(begin))) ++begin;
    while (end > begin && blank(link.at(end - 1))) --end;
    const QString trimmed = link.mid(begin, end - begin);
    const auto scheme = Rx::Cache::regex(u"^https?://"_s, QRegularExpression::CaseInsensitiveOption);
    if (scheme && scheme->match(trimmed).hasMatch()) return trimmed;
    return u"https://"_s + trimmed;
}

QString RemoteFileActions::openTitle(const QString& name, bool isLink) {
    if (isLink) return u"Open in Browser"_s;
    const QString extension = QFileInfo(name).suffix();
    if (extension.isEmpty()) return u"Open"_s;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(u"file."_s + extension, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) return u"Open"_s;
    const auto app = DefaultApplications::nameFor(type.name());
    if (!app) return u"Open"_s;
    const qsizetype cut = app->indexOf(u".app"_s);
    const QString shown = cut >= 0 ? app->left(cut) : *app;
    if (shown.isEmpty()) return u"Open"_s;
    return u"Open in "_s + shown;
}

QCoro::Task<std::optional<QString>> RemoteFileActions::localCopy(QString urlText, QString name, QString key) {
    const QUrl url(urlText, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) co_return std::nullopt;
    if (url.isLocalFile()) co_return url.toLocalFile();
    const QString target = localPathFor(urlText, name, AppPaths::caches());
    if (QFileInfo::exists(target)) co_return target;

    QPointer<RemoteFileActions> self(this);
    setLoadingKey(key);
    QNetworkReply* reply = network_->get(QNetworkRequest(url));
    co_await qCoro(reply).waitForFinished();
    reply->deleteLater();
    if (!self) co_return std::nullopt;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool ok = reply->error() == QNetworkReply::NoError && status < 400;
    if (ok) {
        // Written beside the target and moved into place, so a half-written copy never counts.
        ok = QDir().mkpath(QFileInfo(target).absolutePath());
        if (ok) {
            QSaveFile file(target);
            ok = file.open(QIODevice::WriteOnly) && file.write(reply->readAll()) >= 0 && file.commit();
        }
    }
    if (!ok) {
        qCInfo(lcFileActions) << "file download failed" << status << reply->errorString();
        setFailure(openFailure(name));
        setLoadingKey(std::nullopt);
        co_return std::nullopt;
    }
    setLoadingKey(std::nullopt);
    co_return target;
}

QCoro::Task<void> RemoteFileActions::preview(QString url, QString name, QString key) {
    QPointer<RemoteFileActions> self(this);
    const std::optional<QString> local = co_await localCopy(url, name, key);
    if (!self || !local) co_return;
    self->setPreviewing(*local);
}

QCoro::Task<void> RemoteFileActions::openFile(QString url, QString name, QString key) {
    QPointer<RemoteFileActions> self(this);
    const std::optional<QString> local = co_await localCopy(url, name, key);
    if (!self || !local) co_return;
    openUrlExternally(QUrl::fromLocalFile(*local));
}

void RemoteFileActions::saveCopy(const QString& url, const QString& name, const QString& key) {
    const QStringList downloads = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
    const std::optional<QString> destination = savePanel_ ? savePanel_(name, downloads.value(0)) : std::nullopt;
    if (!destination) return;
    copyTo(url, name, key, *destination);
}

QCoro::Task<void> RemoteFileActions::copyTo(QString url, QString name, QString key, QString destination) {
    QPointer<RemoteFileActions> self(this);
    const std::optional<QString> local = co_await localCopy(url, name, key);
    if (!self || !local) co_return;
    bool ok = true;
    if (QFileInfo::exists(destination)) ok = QFile::remove(destination);
    if (ok) ok = QFile::copy(*local, destination);
    if (!ok) {
        self->setFailure(saveFailure(name));
        co_return;
    }
    if (self->revealer_) self->revealer_(destination);
}

void RemoteFileActions::copyLink(const QString& url, bool isLink) const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    clipboard->clear();
    clipboard->setText(isLink ? normaliseLink(url) : url);
}

bool RemoteFileActions::openLink(const QString& link) const {
    const QUrl url(normaliseLink(link), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    openUrlExternally(url);
    return true;
}

void populateFileActionsMenu(QMenu& menu, const QString& url, const QString& name, const QString& key, bool isLink,
                             RemoteFileActions& actions, const std::function<void(QMenu&)>& extra) {
    QPointer<RemoteFileActions> target(&actions);
    if (!isLink) {
        menu.addAction(u"Quick Look"_s, &actions, [target, url, name, key] {
            if (target) target->preview(url, name, key);
        });
    }
    menu.addAction(RemoteFileActions::openTitle(name, isLink), &actions, [target, url, name, key, isLink] {
        if (!target) return;
        if (isLink) target->openLink(url);
        else target->openFile(url, name, key);
    });
    if (!isLink) {
        menu.addAction(u"Save a Copy\u2026"_s, &actions, [target, url, name, key] {
            if (target) target->saveCopy(url, name, key);
        });
    }
    menu.addAction(u"Copy Link"_s, &actions, [target, url, isLink] {
        if (target) target->copyLink(url, isLink);
    });
    if (extra) extra(menu);
}

}  // namespace velmora
