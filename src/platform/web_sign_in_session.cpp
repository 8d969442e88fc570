#include "platform/web_sign_in_session.h"

#include "platform/loopback_redirect.h"
#include "platform/platform_logging.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace velmora {

namespace {
bool sameEndpoint(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port() == b.port() &&
           a.path() == b.path();
}

QCoro::Task<void> expireAfter(QPointer<WebSignInSession> session, Clock& clock, std::chrono::milliseconds timeout,
                              CancellationToken token) {
    const bool expired = co_await clock.sleepUnlessCancelled(timeout, token);
    if (expired && session && !token.isCancelled()) {
        qCInfo(lcPlatform) << "browser sign-in abandoned after its timeout";
        session->cancel();
    }
}
}  // namespace

WebSignInSession::WebSignInSession(Clock& clock, Opener opener, QObject* parent)
    : QObject(parent), clock_(clock), opener_(std::move(opener)) {
    if (!opener_) opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

WebSignInSession& WebSignInSession::shared() {
    static WebSignInSession* instance = new WebSignInSession(Clock::system(), {}, QCoreApplication::instance());
    return *instance;
}

QCoro::Task<WebSignInResult> WebSignInSession::start(QUrl authorizeUrl, QUrl callback, std::chrono::milliseconds timeout) {
    if (waiting_) cancel();  // a newer sign-in replaces the one still waiting
    const quint64 attempt = ++nextAttempt_;
    waiting_ = Waiting{attempt, callback, CancellationToken()};
    const CancellationToken timeoutToken = waiting_->timeout;
    if (!opener_(authorizeUrl)) {
        qCWarning(lcPlatform) << "no browser opened the sign-in page";
        finish({});
    } else {
        expireAfter(QPointer<WebSignInSession>(this), clock_, timeout, timeoutToken);
    }
    QPointer<WebSignInSession> self(this);
    while (self && !(lastResult_ && lastResult_->first == attempt))
        co_await qCoro(this, &WebSignInSession::attemptFinished);
    if (!self) co_return WebSignInResult{};
    co_return lastResult_->second;
}

bool WebSignInSession::handleUrl(const QUrl& url) {
    if (!waiting_ || !sameEndpoint(url, waiting_->callback)) return false;
    finish({WebSignInResult::Outcome::completed, url});
    return true;
}

QUrl WebSignInSession::prepareCallback() {
    if (LoopbackRedirect::isAppSchemeRegistered()) return defaultCallback;
    if (!loopback_) {
        loopback_ = new LoopbackRedirect(QStringLiteral("/auth-callback"), this);
        connect(loopback_, &LoopbackRedirect::redirected, this, [this](const QUrl& url) { handleUrl(url); });
    }
    if (!loopback_->listen()) {
        qCWarning(lcPlatform) << "no loopback listener for the sign-in; falling back to the app link";
        return defaultCallback;
    }
    return loopback_->redirectUrl();
}

void WebSignInSession::cancel() {
    if (waiting_) finish({});
}

void WebSignInSession::finish(WebSignInResult result) {
    if (!waiting_) return;
    const Waiting done = *waiting_;
    waiting_.reset();
    done.timeout.cancel();
    lastResult_ = std::make_pair(done.attempt, std::move(result));
    emit attemptFinished(done.attempt);
}

}  // namespace velmora
