#include "backend/auth_client.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QUrlQuery>

#include <qcoro/qcorosignal.h>

#include "backend/auth_error.h"
#include "backend/http_transport.h"
#include "backend/pkce.h"
#include "backend/session_storage.h"
#include "foundation/clock.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcAuth, "com.velmora.mac.auth")

QByteArray compactJson(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The object a successful reply carries; a refusal throws the service's error.
QJsonObject replyObject(const HttpResponse& response) {
    if (!response.isSuccess()) throw AuthError::fromResponse(response.status, response.body);
    const QJsonValue value = parseJsonBytes(response.body);
    if (!value.isObject()) throw JsonDecodeError(QString(), u"Expected to decode Dictionary but found "_s + jsonTypeName(value));
    return value.toObject();
}

// Runs `work` and hands back its failure instead of throwing, so the caller can still
// co_await clean-up steps (which a catch block cannot).
template <class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
};
}  // namespace

AuthClient::AuthClient(BackendConfig config, HttpTransport& transport, SessionStorage& storage, Clock& clock,
                       AuthClientOptions options, QObject* parent)
    : QObject(parent),
      config_(std::move(config)),
      transport_(transport),
      storage_(storage),
      clock_(clock),
      options_(std::move(options)) {}

AuthClient::~AuthClient() {
    refreshLoopStop_.cancel();
    for (auto* list : {&subscribers_, &waitingForRestore_})
        for (const auto& writer : *list) writer.close();
}

QString AuthClient::storageKey() const {
    if (!options_.storageKey.isEmpty()) return options_.storageKey;
    QString host = config_.url.host();
    if (config_.url.port() > 0) host += u':' + QString::number(config_.url.port());
    return u"auth-session."_s + host;
}

QString AuthClient::accessToken() const {
    return session_ ? session_->accessToken : config_.anonKey;
}

bool AuthClient::isDue(const AuthSession& session) const {
    return session.secondsLeft(clock_.now()) * 1000.0 <= double(options_.refreshMargin.count());
}

bool AuthClient::isExpired(const AuthSession& session) const {
    return session.secondsLeft(clock_.now()) <= 0;
}

// ---- requests -------------------------------------------------------------------------

HttpRequest AuthClient::makeRequest(const QByteArray& method, const QString& pathAndQuery, const QString& bearer) const {
    const qsizetype q = pathAndQuery.indexOf(u'?');
    const QString path = q < 0 ? pathAndQuery : pathAndQuery.left(q);
    QUrl url = config_.url;
    QString base = url.path();
    while (base.endsWith(u'/')) base.chop(1);
    url.setPath(base + u"/auth/v1"_s + path);
    if (q >= 0) url.setQuery(pathAndQuery.mid(q + 1));
    HttpRequest request;
    request.method = method;
    request.url = url;
    request.timeout = options_.requestTimeout;
    request.setHeader("apikey", config_.anonKey.toUtf8());
    request.setHeader("Authorization", "Bearer " + bearer.toUtf8());
    request.setHeader("Accept", "application/json");
    return request;
}

QCoro::Task<HttpResponse> AuthClient::post(QString pathAndQuery, QJsonObject body, QString bearer) {
    HttpRequest request = makeRequest("POST", pathAndQuery, bearer);
    request.setHeader("Content-Type", "application/json");
    request.body = compactJson(body);
    co_return co_await transport_.send(std::move(request), CancellationToken());
}

AuthSession AuthClient::sessionFromResponse(const HttpResponse& response) const {
    return AuthSession::fromReply(replyObject(response), clock_.now());
}

QCoro::Task<AuthSession> AuthClient::signInWithGrant(QString grantPath, QJsonObject body) {
    QPointer<AuthClient> self(this);
    const HttpResponse response = co_await post(grantPath, body, config_.anonKey);
    if (!self) throw CancelledError();
    AuthSession session = sessionFromResponse(response);
    co_await adopt(session, AuthChangeEvent::signedIn);
    co_return session;
}

// ---- the session and its subscribers ---------------------------------------------------

AuthEventStream AuthClient::events() {
    auto [writer, stream] = makeAsyncStream<AuthEvent>();
    if (initialized_) {
        writer.push(AuthEvent{AuthChangeEvent::initialSession, session_});
        subscribers_.push_back(writer);
    } else {
        waitingForRestore_.push_back(writer);
        initialize();  // runs on its own; the stream gets its first event when the restore ends
    }
    return std::move(stream);
}

void AuthClient::emitEvent(AuthChangeEvent event) {
    std::erase_if(subscribers_, [&](const auto& writer) { return !writer.push(AuthEvent{event, session_}); });
    emit authStateChanged(event);
}

QCoro::Task<void> AuthClient::adopt(AuthSession session, AuthChangeEvent event) {
    QPointer<AuthClient> self(this);
    session_ = session;
    try {
        co_await storage_.save(storageKey(), encodeJsonBytes(session));
    } catch (const std::exception& e) {
        // The session still works for this run; it just will not survive a restart.
        qCWarning(lcAuth) << "could not keep the session:" << e.what();
    }
    if (!self) co_return;
    emitEvent(event);
    startAutoRefresh();
}

QCoro::Task<void> AuthClient::dropSession() {
    QPointer<AuthClient> self(this);
    ++sessionGeneration_;
    session_.reset();
    pkceVerifier_.clear();
    refreshLoopStop_.cancel();
    refreshLoop_.reset();
    try {
        co_await storage_.remove(storageKey());
    } catch (const std::exception& e) {
        qCWarning(lcAuth) << "could not remove the kept session:" << e.what();
    }
    if (!self) co_return;
    emitEvent(AuthChangeEvent::signedOut);
}

QCoro::Task<void> AuthClient::initialize() {
    if (initialized_) co_return;
    if (initializing_) {
        co_await qCoro(&initGate_, &detail::AuthGate::opened);
        co_return;
    }
    QPointer<AuthClient> self(this);
    initializing_ = true;
    co_await restore();
    if (!self) co_return;
    initialized_ = true;
    initializing_ = false;
    for (const auto& writer : waitingForRestore_)
        if (writer.push(AuthEvent{AuthChangeEvent::initialSession, session_})) subscribers_.push_back(writer);
    waitingForRestore_.clear();
    emit initGate_.opened();
    startAutoRefresh();
}

QCoro::Task<void> AuthClient::restore() {
    QPointer<AuthClient> self(this);
    std::optional<QByteArray> bytes;
    try {
        bytes = co_await storage_.load(storageKey());
    } catch (const std::exception& e) {
        qCWarning(lcAuth) << "could not read the kept session:" << e.what();
    }
    if (!self || !bytes) co_return;
    bool readable = true;
    try {
        session_ = decodeJsonBytes<AuthSession>(*bytes);
    } catch (const JsonDecodeError&) {
        readable = false;
    }
    if (!readable) {
        qCWarning(lcAuth) << "dropping a kept session that no longer reads";
        try {
            co_await storage_.remove(storageKey());
        } catch (const std::exception&) {
        }
        co_return;
    }
    if (!isDue(*session_)) co_return;
    try {
        co_await refreshCurrent();
    } catch (const std::exception& e) {
        // A refusal has already ended the session; anything else keeps it for a later try.
        if (self && session_) qCInfo(lcAuth) << "kept session not refreshed yet:" << e.what();
    }
}

// ---- refresh --------------------------------------------------------------------------

QCoro::Task<AuthSession> AuthClient::runRefresh(QString refreshToken) {
    QJsonObject body;
    body.insert(u"refresh_token"_s, refreshToken);
    const HttpResponse response = co_await post(u"/token?grant_type=refresh_token"_s, body, config_.anonKey);
    co_return sessionFromResponse(response);
}

QCoro::Task<AuthSession> AuthClient::refreshCurrent() {
    if (!session_) throw AuthError(AuthError::Kind::sessionMissing, u"Auth session missing!"_s);
    if (refreshing_) {
        co_await qCoro(&refreshGate_, &detail::AuthGate::opened);
        if (refreshError_) std::rethrow_exception(refreshError_);
        co_return AuthSession(*refreshResult_);  // a copy: later waiters read it too
    }
    QPointer<AuthClient> self(this);
    refreshing_ = true;
    const quint64 generation = sessionGeneration_;
    Outcome<AuthSession> outcome;
    try {
        outcome.value = co_await runRefresh(session_->refreshToken);
    } catch (...) {
        outcome.error = std::current_exception();
    }
    if (!self) std::rethrow_exception(outcome.error ? outcome.error : std::make_exception_ptr(CancelledError()));
    if (generation != sessionGeneration_) {
        // Signed out while the refresh ran: the sign-out wins.
        outcome.value.reset();
        outcome.error = std::make_exception_ptr(AuthError(AuthError::Kind::sessionMissing, u"Auth session missing!"_s));
    } else if (outcome.value) {
        co_await adopt(*outcome.value, AuthChangeEvent::tokenRefreshed);
    } else {
        bool refused = false;
        try {
            std::rethrow_exception(outcome.error);
        } catch (const AuthError& e) {
            refused = e.isRefusal();
        } catch (...) {
        }
        if (refused) {
            qCInfo(lcAuth) << "the auth service refused the refresh; ending the session";
            co_await dropSession();
        }
    }
    if (!self) std::rethrow_exception(outcome.error ? outcome.error : std::make_exception_ptr(CancelledError()));
    refreshing_ = false;
    refreshResult_ = outcome.value;
    refreshError_ = outcome.error;
    emit refreshGate_.opened();
    if (outcome.error) std::rethrow_exception(outcome.error);
    co_return *outcome.value;
}

QCoro::Task<AuthSession> AuthClient::refreshSession() {
    co_await initialize();
    co_return co_await refreshCurrent();
}

QCoro::Task<AuthSession> AuthClient::session() {
    co_await initialize();
    if (!session_) throw AuthError(AuthError::Kind::sessionMissing, u"Auth session missing!"_s);
    // Copies: co_return of an lvalue would move out of the member.
    if (!isDue(*session_)) co_return AuthSession(*session_);
    QPointer<AuthClient> self(this);
    std::exception_ptr error;
    try {
        co_return co_await refreshCurrent();
    } catch (...) {
        error = std::current_exception();
    }
    // Offline: the old token is still the best there is; a refusal has ended the session.
    if (self && session_) co_return AuthSession(*session_);
    std::rethrow_exception(error);
}

QCoro::Task<QString> AuthClient::freshAccessToken() {
    QPointer<AuthClient> self(this);
    co_await initialize();
    if (!self || !session_) co_return QString();
    if (isDue(*session_)) {
        try {
            co_await refreshCurrent();
        } catch (const std::exception&) {
            // Offline: the token at hand goes out; a refusal has ended the session.
        }
        if (!self || !session_) co_return QString();
    }
    co_return QString(session_->accessToken);
}

void AuthClient::refreshIfDue() {
    if (initialized_ && session_ && !refreshing_ && isDue(*session_)) refreshQuietly();
}

QCoro::Task<void> AuthClient::refreshQuietly() {
    try {
        co_await refreshCurrent();
    } catch (const std::exception&) {
        // A refusal has ended the session; anything else leaves it for the next tick.
    }
}

void AuthClient::startAutoRefresh() {
    if (!session_ || refreshLoop_ == sessionGeneration_) return;
    refreshLoopStop_.cancel();
    refreshLoopStop_ = CancellationToken();
    refreshLoop_ = sessionGeneration_;
    autoRefreshLoop(sessionGeneration_, refreshLoopStop_);
}

QCoro::Task<void> AuthClient::autoRefreshLoop(quint64 generation, CancellationToken stop) {
    QPointer<AuthClient> self(this);
    Clock& clock = clock_;
    const auto tick = options_.refreshTick;
    while (true) {
        const bool due = co_await clock.sleepUnlessCancelled(tick, stop);
        if (!due || !self || stop.isCancelled()) co_return;
        if (generation != sessionGeneration_ || !session_) {
            if (refreshLoop_ == generation) refreshLoop_.reset();
            co_return;
        }
        if (!refreshing_ && isDue(*session_)) {
            try {
                co_await refreshCurrent();
            } catch (const std::exception& e) {
                if (self && session_) qCInfo(lcAuth) << "refresh failed, trying again later:" << e.what();
            }
            if (!self) co_return;
        }
    }
}

// ---- sign-in, sign-up, sign-out -------------------------------------------------------

QCoro::Task<AuthSession> AuthClient::signInWithPassword(QString email, QString password) {
    co_await initialize();
    QJsonObject body;
    body.insert(u"email"_s, email);
    body.insert(u"password"_s, password);
    co_return co_await signInWithGrant(u"/token?grant_type=password"_s, body);
}

QCoro::Task<AuthSignUpResult> AuthClient::signUp(QString email, QString password, QJsonObject data) {
    co_await initialize();
    QPointer<AuthClient> self(this);
    QJsonObject body;
    body.insert(u"email"_s, email);
    body.insert(u"password"_s, password);
    if (!data.isEmpty()) body.insert(u"data"_s, data);
    const HttpResponse response = co_await post(u"/signup"_s, body, config_.anonKey);
    if (!self) throw CancelledError();
    const QJsonObject object = replyObject(response);
    if (object.contains("access_token"_L1)) {
        AuthSession session = AuthSession::fromReply(object, clock_.now());
        co_await adopt(session, AuthChangeEvent::signedIn);
        co_return AuthSignUpResult{session.user, session};
    }
    // Confirmation pending: the reply is the new user itself.
    co_return AuthSignUpResult{decodeJson<AuthUser>(object), std::nullopt};
}

QCoro::Task<void> AuthClient::signOut(SignOutScope scope) {
    co_await initialize();
    QPointer<AuthClient> self(this);
    std::exception_ptr failure;
    if (session_ && isDue(*session_)) {
        // The service refuses a logout with an expired token and its session would live on.
        try {
            co_await refreshCurrent();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return;
        // A refused refresh has ended the session on both sides already.
        if (!session_) co_return;
        // Offline with an expired token: the logout cannot be sent, and saying so is the truth.
        if (failure && isExpired(*session_)) {
            if (scope != SignOutScope::others) co_await dropSession();
            std::rethrow_exception(failure);
        }
        failure = nullptr;
    }
    if (session_) {
        const QString scopeText = scope == SignOutScope::global ? u"global"_s
                                  : scope == SignOutScope::local ? u"local"_s
                                                                 : u"others"_s;
        try {
            const QString path = u"/logout?scope="_s + scopeText;
            const QString bearer = session_->accessToken;
            const QJsonObject noBody;
            const HttpResponse response = co_await post(path, noBody, bearer);
            // 401, 403 and 404 mean the session is already gone on the service's side.
            if (!response.isSuccess() && response.status != 401 && response.status != 403 && response.status != 404)
                throw AuthError::fromResponse(response.status, response.body);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self) co_return;
    }
    if (scope != SignOutScope::others) co_await dropSession();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<AuthUser> AuthClient::user() {
    const AuthSession current = co_await session();
    const HttpResponse response = co_await transport_.send(makeRequest("GET", u"/user"_s, current.accessToken), CancellationToken());
    if (!response.isSuccess()) throw AuthError::fromResponse(response.status, response.body);
    co_return decodeJsonBytes<AuthUser>(response.body);
}

// ---- OAuth with PKCE ------------------------------------------------------------------

QUrl AuthClient::startOAuthSignIn(const QString& provider, const QUrl& redirectTo, const QString& scopes) {
    const PkceCodes codes = makePkceCodes();
    pkceVerifier_ = codes.verifier;
    return oauthAuthorizeUrl(config_.url, provider, redirectTo, codes.challenge, scopes);
}

QCoro::Task<AuthSession> AuthClient::sessionFromUrl(QUrl callback) {
    // The service writes these parameters form-encoded: '+' stands for a space.
    const auto formDecoded = [](QString text) { return QUrlQuery(text.replace(u'+', u"%20"_s)); };
    QUrlQuery params = formDecoded(callback.query(QUrl::FullyEncoded));
    const QUrlQuery fragment = formDecoded(callback.fragment(QUrl::FullyEncoded));
    for (const auto& item : fragment.queryItems(QUrl::FullyDecoded))
        if (!params.hasQueryItem(item.first)) params.addQueryItem(item.first, item.second);
    const QString error = params.queryItemValue(u"error"_s, QUrl::FullyDecoded);
    const QString description = params.queryItemValue(u"error_description"_s, QUrl::FullyDecoded);
    if (!error.isEmpty() || !description.isEmpty()) {
        const QString code = params.queryItemValue(u"error_code"_s, QUrl::FullyDecoded);
        throw AuthError(AuthError::Kind::callback, description.isEmpty() ? error : description, 0,
                        code.isEmpty() ? error : code);
    }
    const QString code = params.queryItemValue(u"code"_s, QUrl::FullyDecoded);
    if (code.isEmpty()) throw AuthError(AuthError::Kind::callback, u"The sign-in reply carried no authorization code."_s);
    co_return co_await exchangeCodeForSession(code);
}

QCoro::Task<AuthSession> AuthClient::exchangeCodeForSession(QString authCode) {
    co_await initialize();
    if (pkceVerifier_.isEmpty())
        throw AuthError(AuthError::Kind::pkceVerifierMissing, u"No sign-in is waiting for this code."_s);
    // One code, one try: the verifier is spent whatever the answer.
    const QString verifier = std::exchange(pkceVerifier_, QString());
    QJsonObject body;
    body.insert(u"auth_code"_s, authCode);
    body.insert(u"code_verifier"_s, verifier);
    co_return co_await signInWithGrant(u"/token?grant_type=pkce"_s, body);
}

QCoro::Task<AuthSession> AuthClient::signInWithOAuth(QString provider, QUrl redirectTo, OAuthLauncher launch) {
    co_await initialize();
    const QUrl authorize = startOAuthSignIn(provider, redirectTo);
    const QUrl callback = co_await launch(authorize);
    co_return co_await sessionFromUrl(callback);
}

}  // namespace velmora
