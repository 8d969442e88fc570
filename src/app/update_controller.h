#pragma once
// The app's one owner of software updates. With a feed and a public key configured at build
// time it checks the appcast (at start and on "Check for Updates…"), and once a properly signed
// archive is downloaded publishes it as `pending` with `installNow`. A waiting update installs
// when the app quits, on `installNow`, or by itself once the user has been away an hour and is
// not busy (checked every 300 s). At launch a changed version publishes `justUpdated` with the
// notes kept for it. `unsupportedBelow` holds the backend's minimum version while this one is
// no longer supported.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "foundation/cancellation.h"
#include "shell/update_notices.h"  // JustUpdated
#include "updates/software_updater.h"

namespace velmora {

class SupabaseClient;
class UserDefaults;

struct PendingUpdate {
    QString version;
    QDateTime since;  // when this version was first ready
    QStringList notes;
    friend bool operator==(const PendingUpdate&, const PendingUpdate&) = default;
};

class UpdateController : public QObject {
    Q_OBJECT
public:
    // Without an updater the build's configuration decides (none when not configured).
    explicit UpdateController(UserDefaults& defaults, QObject* parent = nullptr,
                              std::unique_ptr<SoftwareUpdater> updater = nullptr);
    ~UpdateController() override;

    // A feed and a public key were given at build time (a key still reading "$(" is none).
    static bool isConfigured();
    static bool isConfigured(const QString& feed, const QString& publicKey);
    // The CMake project version.
    static QString appVersion();
    // One clean line per <li> of the HTML notes.
    static QStringList releaseNotes(const QString& html);
    static QString noteText(const QString& html);

    const std::optional<PendingUpdate>& pending() const { return pending_; }
    void setPending(const std::optional<PendingUpdate>& pending);
    const std::optional<JustUpdated>& justUpdated() const { return justUpdated_; }
    void setJustUpdated(const std::optional<JustUpdated>& value);
    const std::optional<QString>& unsupportedBelow() const { return unsupportedBelow_; }
    void setUnsupportedBelow(const std::optional<QString>& version);

    // Installs the pending update now; false when there is none or it failed its checks.
    bool installNow();
    // At quit: installs a waiting update.
    void installAtQuit() { installNow(); }

    std::function<bool()> isBusy = [] { return false; };
    std::function<double()> idleSeconds;

    // A user-asked check: downloads and announces a newer signed version.
    void checkForUpdates();
    QCoro::Task<void> check();
    // An update is downloaded and checked: publish it and watch for an idle hour.
    void updateReady(const SoftwareUpdater::Ready& ready);
    // Tells the backend which version runs; the answer sets `unsupportedBelow`.
    QCoro::Task<void> reportClientVersion();
    QCoro::Task<void> reportClientVersion(SupabaseClient& client);

signals:
    void pendingChanged();
    void justUpdatedChanged();
    void unsupportedBelowChanged();

private:
    std::optional<JustUpdated> detectJustUpdated(const QString& running);
    void startIdleWatch();
    QCoro::Task<void> idleWatch(CancellationToken token);

    UserDefaults& defaults_;
    std::unique_ptr<SoftwareUpdater> updater_;
    std::optional<PendingUpdate> pending_;
    std::optional<SoftwareUpdater::Ready> ready_;
    std::optional<JustUpdated> justUpdated_;
    std::optional<QString> unsupportedBelow_;
    std::optional<CancellationToken> idleWatch_;
};

}  // namespace velmora
