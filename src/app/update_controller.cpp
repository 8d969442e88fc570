#include "app/update_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QVariantMap>

#include "app/app_environment.h"
#include "backend/app_error.h"
#include "backend/http_transport.h"
#include "backend/supabase_client.h"
#include "backend/supabase_client_provider.h"
#include "foundation/clock.h"
#include "foundation/files.h"
#include "foundation/json_coding.h"
#include "foundation/logging.h"
#include "foundation/user_defaults.h"

#ifndef VELMORA_VERSION
#define VELMORA_VERSION "?"
#endif
#ifndef VELMORA_UPDATE_FEED
#define VELMORA_UPDATE_FEED ""
#endif
#ifndef VELMORA_UPDATE_PUBLIC_KEY
#define VELMORA_UPDATE_PUBLIC_KEY ""
#endif

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

const QString readySinceKey = u"updates.readySince"_s;
const QString lastLaunchedKey = u"updates.lastLaunchedVersion"_s;
QString notesKey(const QString& version) { return u"updates.notes."_s + version; }

constexpr std::chrono::seconds idleCheckEvery{300};
constexpr double idleInstallAfter = 3600;

struct ClientVersionReport {
    std::optional<QString> minimumVersion;
    bool supported = false;
    static ClientVersionReport fromJson(const JsonIn& in) {
        return {in.optional<QString>("minimum_version"_L1), in.required<bool>("supported"_L1)};
    }
};

std::unique_ptr<SoftwareUpdater> configuredUpdater() {
    if (!UpdateController::isConfigured()) return nullptr;
    const QString installRoot = QFileInfo(QCoreApplication::applicationDirPath()).absolutePath();
    return std::make_unique<SoftwareUpdater>(
        SoftwareUpdater::Config{
            .feed = QUrl(QStringLiteral(VELMORA_UPDATE_FEED)),
            .publicKey = QByteArray::fromBase64(QByteArrayLiteral(VELMORA_UPDATE_PUBLIC_KEY)),
            .runningVersion = UpdateController::appVersion(),
            .downloadFolder = QDir(AppPaths::caches()).filePath(u"updates"_s),
            .installRoot = installRoot,
        },
        std::make_shared<NetworkTransport>());
}

}  // namespace

UpdateController::UpdateController(UserDefaults& defaults, QObject* parent, std::unique_ptr<SoftwareUpdater> updater)
    : QObject(parent), defaults_(defaults), updater_(updater ? std::move(updater) : configuredUpdater()) {
    idleSeconds = [] { return secondsSinceLastInput(); };
    justUpdated_ = detectJustUpdated(appVersion());
}

UpdateController::~UpdateController() {
    if (idleWatch_) idleWatch_->cancel();
}

bool UpdateController::isConfigured(const QString& feed, const QString& publicKey) {
    if (publicKey.isEmpty() || publicKey.startsWith("$("_L1)) return false;
    return !feed.isEmpty();
}

bool UpdateController::isConfigured() {
    return isConfigured(QStringLiteral(VELMORA_UPDATE_FEED), QStringLiteral(VELMORA_UPDATE_PUBLIC_KEY));
}

QString UpdateController::appVersion() { return QStringLiteral(VELMORA_VERSION); }

QString UpdateController::noteText(const QString& html) {
    static const QRegularExpression tags(u"<[^>]+>"_s);
    static const QRegularExpression spaces(u"\\s+"_s);
    QString text = html;
    text.remove(tags);
    // "&amp;" last, so an escaped entity stays the entity's text.
    text.replace("&lt;"_L1, "<"_L1).replace("&gt;"_L1, ">"_L1).replace("&quot;"_L1, "\""_L1).replace("&#39;"_L1, "'"_L1)
        .replace("&amp;"_L1, "&"_L1);
    text.replace(spaces, u" "_s);
    return text.trimmed();
}

QStringList UpdateController::releaseNotes(const QString& html) {
    static const QRegularExpression item(u"<li[^>]*>(.*?)</li>"_s, QRegularExpression::CaseInsensitiveOption |
                                                                       QRegularExpression::DotMatchesEverythingOption);
    QStringList notes;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QString note = noteText(it.next().captured(1));
        if (!note.isEmpty()) notes.append(note);
    }
    return notes;
}

void UpdateController::setPending(const std::optional<PendingUpdate>& pending) {
    if (pending_ == pending) return;
    pending_ = pending;
    emit pendingChanged();
}

void UpdateController::setJustUpdated(const std::optional<JustUpdated>& value) {
    if (justUpdated_ == value) return;
    justUpdated_ = value;
    emit justUpdatedChanged();
}

void UpdateController::setUnsupportedBelow(const std::optional<QString>& version) {
    if (unsupportedBelow_ == version) return;
    unsupportedBelow_ = version;
    emit unsupportedBelowChanged();
}

std::optional<JustUpdated> UpdateController::detectJustUpdated(const QString& running) {
    const std::optional<QString> last = defaults_.string(lastLaunchedKey);
    defaults_.setValue(lastLaunchedKey, running);
    if (!last || *last == running) return std::nullopt;
    defaults_.remove(readySinceKey);
    return JustUpdated{running, defaults_.stringArray(notesKey(running)).value_or(QStringList())};
}

void UpdateController::updateReady(const SoftwareUpdater::Ready& ready) {
    const QString& version = ready.item.version;
    const QStringList notes = releaseNotes(ready.item.description);
    QDateTime since = Clock::system().now();
    const QVariantMap stored = defaults_.value(readySinceKey).toMap();
    const bool allDates = std::all_of(stored.cbegin(), stored.cend(), [](const QVariant& v) {
        return v.metaType() == QMetaType::fromType<QDateTime>();
    });
    if (allDates && stored.contains(version)) since = stored.value(version).toDateTime();
    defaults_.setValue(readySinceKey, QVariantMap{{version, since}});
    defaults_.setValue(notesKey(version), notes);
    ready_ = ready;
    setPending(PendingUpdate{version, since, notes});
    startIdleWatch();
}

bool UpdateController::installNow() {
    if (!ready_ || !updater_) return false;
    const SoftwareUpdater::Ready ready = *ready_;
    ready_.reset();
    setPending(std::nullopt);
    if (idleWatch_) idleWatch_->cancel();
    return updater_->install(ready);
}

void UpdateController::startIdleWatch() {
    if (idleWatch_) idleWatch_->cancel();
    idleWatch_ = CancellationToken();
    idleWatch(*idleWatch_);
}

QCoro::Task<void> UpdateController::idleWatch(CancellationToken token) {
    QPointer<UpdateController> self(this);
    while (!token.isCancelled()) {
        const bool slept = co_await Clock::system().sleepUnlessCancelled(idleCheckEvery, token);
        if (!self || !slept || !pending_) co_return;
        const double idle = idleSeconds ? idleSeconds() : 0;
        if (!(isBusy && isBusy()) && idle >= idleInstallAfter) {
            installNow();
            co_return;
        }
    }
}

void UpdateController::checkForUpdates() { check(); }

QCoro::Task<void> UpdateController::check() {
    if (!updater_) co_return;
    QPointer<UpdateController> self(this);
    const std::optional<SoftwareUpdater::Ready> ready = co_await updater_->checkAndDownload();
    if (self && ready) updateReady(*ready);
}

QCoro::Task<void> UpdateController::reportClientVersion() { co_await reportClientVersion(SupabaseClientProvider::shared()); }

QCoro::Task<void> UpdateController::reportClientVersion(SupabaseClient& client) {
    QPointer<UpdateController> self(this);
    const QJsonObject params{{u"p_platform"_s, u"linux"_s}, {u"p_version"_s, appVersion()}, {u"p_build"_s, QJsonValue::Null}};
    try {
        const ClientVersionReport report = co_await client.rpc(u"report_client_version"_s, params).decode<ClientVersionReport>();
        if (!self) co_return;
        setUnsupportedBelow(report.supported ? std::nullopt : report.minimumVersion);
    } catch (...) {
        AppError::fromCurrent();  // logs it; the last answer stands
    }
}

}  // namespace velmora
