#pragma once
// A sign-in in the system browser: the authorize address opens in the user's browser, and the
// provider's redirect to "velmora://auth-callback" comes back through the URL scheme handler
// (the single-instance hand-off passes it to handleUrl). A sign-in that is cancelled, replaced by
// a newer one or left waiting past its timeout ends as cancelled.
#include "foundation/clock.h"

#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velmora {

struct WebSignInResult {
    enum class Outcome { completed, cancelled };
    Outcome outcome = Outcome::cancelled;
    QUrl callback;  // the redirect, when completed
};

class LoopbackRedirect;

class WebSignInSession : public QObject {
    Q_OBJECT
public:
    // Opens an address in the browser; false when no browser took it.
    using Opener = std::function<bool(const QUrl&)>;

    static inline const QUrl defaultCallback{QStringLiteral("velmora://auth-callback")};
    static constexpr std::chrono::milliseconds defaultTimeout = std::chrono::minutes(10);

    // The opener defaults to the desktop's browser.
    explicit WebSignInSession(Clock& clock = Clock::system(), Opener opener = {}, QObject* parent = nullptr);

    static WebSignInSession& shared();

    QCoro::Task<WebSignInResult> start(QUrl authorizeUrl, QUrl callback = defaultCallback,
                                       std::chrono::milliseconds timeout = defaultTimeout);
    bool isWaiting() const { return waiting_.has_value(); }

    // Offers an opened URL; true when it is the redirect the waiting sign-in expects (same
    // scheme, host and path), which then completes with it.
    bool handleUrl(const QUrl& url);
    // Ends the waiting sign-in as cancelled (the user gave up).
    void cancel();

    // The redirect to ask the provider for: the app's own link when the desktop knows the
    // velmora: scheme, otherwise a loopback listener's address (started here, feeding handleUrl).
    QUrl prepareCallback();

signals:
    void attemptFinished(quint64 attempt);

private:
    struct Waiting {
        quint64 attempt;
        QUrl callback;
        CancellationToken timeout;
    };
    void finish(WebSignInResult result);

    Clock& clock_;
    Opener opener_;
    LoopbackRedirect* loopback_ = nullptr;
    quint64 nextAttempt_ = 0;
    std::optional<Waiting> waiting_;
    std::optional<std::pair<quint64, WebSignInResult>> lastResult_;
};

}  // namespace velmora
