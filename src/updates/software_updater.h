#pragma once
// Fetches the appcast, downloads the newest newer archive and keeps it only when its length
// and Ed25519 signature check out; installs a kept archive after checking it once more.
// Nothing unsigned, wrongly signed or cut short is ever unpacked: it is deleted and logged.
//
// An install unpacks into a new folder "<version>" under `installRoot`/versions and then points
// the link `installRoot`/current at it in one rename, so a failed unpack leaves the running
// version in place.
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "updates/appcast.h"

namespace velmora {

class HttpTransport;

class SoftwareUpdater {
public:
    struct Config {
        QUrl feed;
        QByteArray publicKey;  // raw 32 bytes
        QString runningVersion;
        QString downloadFolder;
        QString installRoot;
    };
    struct Ready {
        AppcastItem item;
        QString archivePath;
        friend bool operator==(const Ready&, const Ready&) = default;
    };

    SoftwareUpdater(Config config, std::shared_ptr<HttpTransport> transport);

    // None when the feed has nothing newer or anything fails (logged).
    QCoro::Task<std::optional<Ready>> checkAndDownload();
    // False (and the archive deleted when it no longer checks out) on any failure.
    bool install(const Ready& ready) const;

    const Config& config() const { return config_; }

private:
    bool checks(const AppcastItem& item, const QByteArray& bytes) const;

    Config config_;
    std::shared_ptr<HttpTransport> transport_;
};

}  // namespace velmora
