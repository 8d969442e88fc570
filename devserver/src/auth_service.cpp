#include "auth_service.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include "database.h"
#include "jwt.h"
#include "service_support.h"

namespace velmora::devserver {

namespace {

using namespace Qt::StringLiterals;

constexpr qsizetype kMinPasswordLength = 6;

// Errors of the token endpoint follow OAuth: {"error", "error_description"}.
HttpResponse oauthError(int status, const QString& error, const QString& description) {
    return HttpResponse::json(status, QJsonObject{{u"error"_s, error}, {u"error_description"_s, description}});
}

// Every other endpoint answers {"code", "error_code", "msg"}.
HttpResponse apiError(int status, const QString& errorCode, const QString& message) {
    return HttpResponse::json(status,
                              QJsonObject{{u"code"_s, status}, {u"error_code"_s, errorCode}, {u"msg"_s, message}});
}

bool isPlausibleEmail(const QString& email) {
    static const QRegularExpression pattern(u"^[^@\\s]+@[^@\\s]+$"_s);
    return email.size() <= 320 && pattern.match(email).hasMatch();
}

QString htmlEscaped(const QString& text) { return text.toHtmlEscaped(); }

QUrlQuery formBody(const QByteArray& body) {
    QByteArray text = body;
    text.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(text));
}

QString formValue(const QUrlQuery& form, const QString& key) {
    return form.queryItemValue(key, QUrl::FullyDecoded);
}

HttpResponse redirect(const QString& location) {
    HttpResponse r;
    r.status = 302;
    r.headers.append(qMakePair(QByteArray("Location"), location.toUtf8()));
    r.headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-store")));
    return r;
}

QString withQuery(const QString& base, const QList<QPair<QString, QString>>& items) {
    QUrl url(base);
    QUrlQuery query(url);
    for (const auto& [key, value] : items) query.addQueryItem(key, QString::fromUtf8(QUrl::toPercentEncoding(value)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

const QString kUserJsonSql = uR"(
select json_build_object(
  'id', u.id, 'aud', 'authenticated', 'role', 'authenticated', 'email', u.email,
  'new_email', u.email_change, 'email_change_sent_at', u.email_change_sent_at,
  'email_confirmed_at', u.email_confirmed_at, 'confirmed_at', u.email_confirmed_at, 'phone', '',
  'last_sign_in_at', u.last_sign_in_at, 'app_metadata', u.raw_app_meta_data,
  'user_metadata', u.raw_user_meta_data, 'identities', '[]'::json, 'is_anonymous', false,
  'created_at', u.created_at, 'updated_at', u.updated_at)::text
from auth.users u where u.id = $1::uuid)"_s;

HttpResponse htmlPage(int status, const QString& html) {
    HttpResponse response;
    response.status = status;
    response.body = html.toUtf8();
    response.withHeader("Content-Type", "text/html; charset=utf-8");
    response.withHeader("Cache-Control", "no-store");
    response.withHeader("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'");
    return response;
}

HttpResponse flowNotFound() {
    return apiError(404, u"flow_state_not_found"_s, u"invalid flow state, no valid flow state found"_s);
}

// The stand-in consent page: an account is reached with its own password, never by its address
// alone. `message` explains why a decision was sent back.
HttpResponse consentForm(int status, const QString& provider, const QString& flowId, const QString& message = {}) {
    QString providerName = provider;
    if (!providerName.isEmpty()) providerName[0] = providerName[0].toUpper();
    const QString notice =
        message.isEmpty() ? QString() : u"<p role=\"alert\"><strong>%1</strong></p>"_s.arg(htmlEscaped(message));
    return htmlPage(status, uR"(<!doctype html>
<html><head><meta charset="utf-8"><title>Sign in with %1 (local)</title>
<style>body{font-family:sans-serif;max-width:28rem;margin:4rem auto}input{width:100%;padding:.4rem}
button{margin-top:1rem;padding:.4rem 1rem}</style></head>
<body><h1>Sign in with %1</h1>
<p>This is the local backend's stand-in for the provider's consent page. Enter the e-mail address and
password of an existing local account, or a new address and a password for a new account.</p>
%3<form method="post" action="/auth/v1/consent">
<input type="hidden" name="flow_id" value="%2">
<label>E-mail <input type="email" name="email" required autofocus></label>
<label>Password <input type="password" name="password" required></label>
<button type="submit" name="decision" value="allow">Continue</button>
<button type="submit" name="decision" value="deny" formnovalidate>Cancel</button>
</form></body></html>
)"_s.arg(htmlEscaped(providerName), htmlEscaped(flowId), notice));
}

}  // namespace

AuthService::AuthService(ServerContext& context)
    : context_(context),
      perAddress_(kAttemptsPerAddress, kAttemptWindowSeconds),
      perClient_(context.config.authAttemptsPerClient, kAttemptWindowSeconds) {}

std::optional<HttpResponse> AuthService::throttled(const HttpRequest& request, const QString& email) {
    const qint64 now = context_.jwt.now();
    qint64 wait = perClient_.admit(request.peer.toString(), now);
    if (wait == 0 && !email.isEmpty()) wait = perAddress_.admit(email.trimmed().toLower(), now);
    if (wait == 0) return std::nullopt;
    HttpResponse refusal = apiError(429, u"over_request_rate_limit"_s, u"Request rate limit reached"_s);
    refusal.withHeader("Retry-After", QByteArray::number(wait));
    return refusal;
}

HttpResponse AuthService::refusal(int status, const QString& code, const QString& message) const {
    return apiError(status, code, message);
}

bool AuthService::isAllowedRedirect(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"velmora"_s) return true;
    if (scheme != u"http"_s && scheme != u"https"_s) return false;
    if (!url.userInfo().isEmpty()) return false;
    const QString host = url.host().toLower();
    return host == u"127.0.0.1"_s || host == u"localhost"_s || host == u"::1"_s;
}

bool AuthService::verifierMatches(const QString& method, const QString& challenge, const QString& verifier) {
    if (verifier.isEmpty() || challenge.isEmpty()) return false;
    if (method.compare(u"plain"_s, Qt::CaseInsensitive) == 0) return verifier == challenge;
    if (method.compare(u"s256"_s, Qt::CaseInsensitive) != 0) return false;
    const QByteArray digest = QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) ==
           challenge;
}

HttpResponse AuthService::handle(const HttpRequest& request) {
    const QString path = request.path.mid(pathPrefix().size());
    const QByteArray& method = request.method;
    try {
        if (path == u"/health"_s && method == "GET")
            return HttpResponse::json(200, QJsonObject{{u"name"_s, u"GoTrue"_s},
                                                       {u"version"_s, u"velmora-devserver"_s},
                                                       {u"description"_s, u"Local auth service"_s}});
        // The browser reaches these without an API key, as with the hosted service. The Google
        // stand-in exists only for development on this machine.
        if (path == u"/authorize"_s && method == "GET") return authorize(request);
        if (path == u"/verify"_s && method == "GET") return verify(request);
        if (context_.config.googleSignInStandIn) {
            if (path == u"/consent"_s && method == "GET") return consentPage(request);
            if (path == u"/consent"_s && method == "POST") return consentDecision(request);
        }

        // The API key decides whether the request gets in at all; a bearer that has expired must
        // not stop a refresh, so it is only checked by the endpoints that act for a user.
        QByteArray apiKey = request.header("apikey");
        if (apiKey.isEmpty() && request.header("authorization").left(7).compare("bearer ", Qt::CaseInsensitive) == 0)
            apiKey = request.header("authorization").mid(7).trimmed();
        if (apiKey.isEmpty())
            return HttpResponse::json(401, QJsonObject{{u"message"_s, u"No API key found in request"_s}});
        const auto verified = context_.jwt.verify(QString::fromLatin1(apiKey));
        if (std::holds_alternative<QString>(verified) || !roleFromClaims(std::get<QJsonObject>(verified)))
            return HttpResponse::json(401, QJsonObject{{u"message"_s, u"Invalid API key"_s}});

        if (path == u"/signup"_s && method == "POST") return signUp(request);
        if (path == u"/token"_s && method == "POST") return token(request);
        if (path == u"/logout"_s && method == "POST") return logout(request);
        if (path == u"/user"_s && method == "GET") return getUser(request);
        if (path == u"/user"_s && method == "PUT") return updateUser(request);
        return apiError(404, u"not_found"_s, u"Not found"_s);
    } catch (const SqlError& e) {
        return apiError(500, u"unexpected_failure"_s, u"Database error: "_s + e.sqlState);
    }
}

QJsonObject AuthService::userJson(const QString& userId) {
    const SqlResult r = context_.database.exec(kUserJsonSql, {userId});
    if (r.rowCount() == 0) return {};
    return jsonObjectFrom(r.value(0, 0));
}

HttpResponse AuthService::sessionResponse(const QString& userId, const QString& sessionId,
                                          const QString& refreshToken) {
    const QJsonObject user = userJson(userId);
    const qint64 now = context_.jwt.now();
    const qint64 expiresAt = now + kAccessTokenSeconds;
    const QJsonObject claims{
        {u"sub"_s, userId},
        {u"email"_s, user.value(u"email"_s)},
        {u"role"_s, u"authenticated"_s},
        {u"aud"_s, u"authenticated"_s},
        {u"iat"_s, double(now)},
        {u"exp"_s, double(expiresAt)},
        {u"session_id"_s, sessionId},
        {u"aal"_s, u"aal1"_s},
        {u"app_metadata"_s, user.value(u"app_metadata"_s)},
        {u"user_metadata"_s, user.value(u"user_metadata"_s)},
        {u"is_anonymous"_s, false},
    };
    return HttpResponse::json(200, QJsonObject{
                                       {u"access_token"_s, context_.jwt.sign(claims)},
                                       {u"token_type"_s, u"bearer"_s},
                                       {u"expires_in"_s, double(kAccessTokenSeconds)},
                                       {u"expires_at"_s, double(expiresAt)},
                                       {u"refresh_token"_s, refreshToken},
                                       {u"user"_s, user},
                                   });
}

HttpResponse AuthService::signUp(const HttpRequest& request) {
    const auto body = jsonBody(request);
    if (!body) return apiError(400, u"bad_json"_s, u"Could not parse request body as JSON"_s);
    const QString email = body->value(u"email"_s).toString().trimmed();
    const QString password = body->value(u"password"_s).toString();
    if (!isPlausibleEmail(email))
        return apiError(400, u"validation_failed"_s, u"Unable to validate email address: invalid format"_s);
    if (password.size() < kMinPasswordLength)
        return apiError(422, u"weak_password"_s, u"Password should be at least 6 characters."_s);
    if (auto refusal = throttled(request, email)) return *refusal;
    const QJsonObject data = body->value(u"data"_s).toObject();
    const QString refreshToken = randomToken();
    try {
        const SqlResult r = context_.database.exec(uR"(
with u as (
  insert into auth.users (email, encrypted_password, raw_user_meta_data, email_confirmed_at, last_sign_in_at)
  values ($1, extensions.crypt($2, extensions.gen_salt('bf')), $3::jsonb, now(), now()) returning id),
s as (insert into auth.sessions (user_id) select id from u returning id, user_id),
t as (insert into auth.refresh_tokens (token_hash, user_id, session_id) select $4, user_id, id from s)
select user_id, id from s)"_s,
                                                   {email, password,
                                                    QJsonDocument(data).toJson(QJsonDocument::Compact),
                                                    sha256Hex(refreshToken.toLatin1())});
        return sessionResponse(r.text(0, 0), r.text(0, 1), refreshToken);
    } catch (const SqlError& e) {
        if (e.sqlState == u"23505"_s)
            return apiError(422, u"user_already_exists"_s, u"User already registered"_s);
        throw;
    }
}

HttpResponse AuthService::token(const HttpRequest& request) {
    const auto body = jsonBody(request);
    if (!body) return oauthError(400, u"invalid_request"_s, u"Could not parse request body as JSON"_s);
    const QString grant = request.query.queryItemValue(u"grant_type"_s);
    if (grant == u"password"_s) return passwordGrant(request, *body);
    if (grant == u"refresh_token"_s) return refreshGrant(*body);
    if (grant == u"pkce"_s) return pkceGrant(*body);
    return oauthError(400, u"unsupported_grant_type"_s, u"unsupported_grant_type"_s);
}

HttpResponse AuthService::passwordGrant(const HttpRequest& request, const QJsonObject& body) {
    const QString email = body.value(u"email"_s).toString().trimmed();
    const QString password = body.value(u"password"_s).toString();
    if (email.isEmpty() || password.isEmpty())
        return oauthError(400, u"invalid_grant"_s, u"Invalid login credentials"_s);
    if (auto refusal = throttled(request, email)) return *refusal;
    const QString refreshToken = randomToken();
    const SqlResult r = context_.database.exec(uR"(
with u as (
  select id from auth.users
  where lower(email) = lower($1) and encrypted_password is not null
    and encrypted_password = extensions.crypt($2, encrypted_password)),
s as (insert into auth.sessions (user_id) select id from u returning id, user_id),
t as (insert into auth.refresh_tokens (token_hash, user_id, session_id) select $3, user_id, id from s),
seen as (update auth.users set last_sign_in_at = now() where id in (select id from u))
select user_id, id from s)"_s,
                                               {email, password, sha256Hex(refreshToken.toLatin1())});
    if (r.rowCount() == 0) return oauthError(400, u"invalid_grant"_s, u"Invalid login credentials"_s);
    return sessionResponse(r.text(0, 0), r.text(0, 1), refreshToken);
}

HttpResponse AuthService::refreshGrant(const QJsonObject& body) {
    const QString presented = body.value(u"refresh_token"_s).toString();
    if (presented.isEmpty())
        return oauthError(400, u"invalid_grant"_s, u"Invalid Refresh Token: Refresh Token Not Found"_s);
    const QString presentedHash = sha256Hex(presented.toLatin1());
    const QString next = randomToken();
    // Refreshes take turns: a loser of a race must find the winner's successor below.
    std::unique_lock lock(successorsMutex_);
    // Revoking the old token and storing its successor in one statement: of two refreshes with
    // the same token, exactly one wins.
    const SqlResult r = context_.database.exec(uR"(
with old as (
  update auth.refresh_tokens set revoked = true, updated_at = now()
  where token_hash = $1 and not revoked returning user_id, session_id, token_hash),
t as (
  insert into auth.refresh_tokens (token_hash, user_id, session_id, parent)
  select $2, user_id, session_id, token_hash from old),
touched as (update auth.sessions set updated_at = now() where id in (select session_id from old))
select user_id, session_id from old)"_s,
                                               {presentedHash, sha256Hex(next.toLatin1())});
    const qint64 now = context_.jwt.now();
    if (r.rowCount() > 0) {
        for (auto it = recentSuccessors_.begin(); it != recentSuccessors_.end();)
            it = now - it->issuedAt > kRefreshReuseSeconds ? recentSuccessors_.erase(it) : std::next(it);
        recentSuccessors_.insert(presentedHash, {next, now});
        lock.unlock();
        return sessionResponse(r.text(0, 0), r.text(0, 1), next);
    }
    // Not a live token. A retry moments after the rotation, while the successor is unused, gets
    // that successor again; any other reuse means the token leaked, and the session ends with
    // every token it issued.
    const Successor successor = recentSuccessors_.value(presentedHash);
    lock.unlock();
    const bool retry = !successor.token.isEmpty() && now - successor.issuedAt <= kRefreshReuseSeconds;
    const SqlResult known = context_.database.exec(uR"(
select t.user_id, t.session_id,
       exists (select 1 from auth.refresh_tokens c where c.parent = t.token_hash and c.token_hash = $2 and not c.revoked)
from auth.refresh_tokens t where t.token_hash = $1)"_s,
                                                   {presentedHash, retry ? SqlParam(sha256Hex(successor.token.toLatin1()))
                                                                         : SqlParam::null()});
    if (known.rowCount() == 0)
        return oauthError(400, u"invalid_grant"_s, u"Invalid Refresh Token: Refresh Token Not Found"_s);
    if (retry && known.text(0, 2) == u"t"_s)
        return sessionResponse(known.text(0, 0), known.text(0, 1), successor.token);
    context_.database.exec(u"delete from auth.sessions where id = $1::uuid"_s, {known.text(0, 1)});
    return oauthError(400, u"invalid_grant"_s, u"Invalid Refresh Token: Already Used"_s);
}

HttpResponse AuthService::pkceGrant(const QJsonObject& body) {
    const QString code = body.value(u"auth_code"_s).toString();
    const QString verifier = body.value(u"code_verifier"_s).toString();
    if (code.isEmpty() || verifier.isEmpty())
        return oauthError(400, u"invalid_request"_s, u"invalid request: both auth code and code verifier should be non-empty"_s);
    // The code is single-use: the flow row is taken whether or not the verifier matches.
    const SqlResult flow = context_.database.exec(uR"(
delete from auth.flow_state
where auth_code = $1 and user_id is not null
returning code_challenge_method, code_challenge, user_id,
          created_at > to_timestamp($2::bigint) - make_interval(secs => $3::bigint))"_s,
                                                  {code, QString::number(context_.jwt.now()),
                                                   QString::number(kFlowStateSeconds)});
    if (flow.rowCount() == 0 || flow.text(0, 3) != u"t"_s)
        return apiError(404, u"flow_state_not_found"_s, u"invalid flow state, no valid flow state found"_s);
    if (!verifierMatches(flow.text(0, 0), flow.text(0, 1), verifier))
        return apiError(403, u"bad_code_verifier"_s,
                        u"code challenge does not match previously saved code verifier"_s);
    const QString userId = flow.text(0, 2);
    const QString refreshToken = randomToken();
    const SqlResult s = context_.database.exec(uR"(
with s as (insert into auth.sessions (user_id) values ($1::uuid) returning id, user_id),
t as (insert into auth.refresh_tokens (token_hash, user_id, session_id) select $2, user_id, id from s),
seen as (update auth.users set last_sign_in_at = now() where id = $1::uuid)
select id from s)"_s,
                                               {userId, sha256Hex(refreshToken.toLatin1())});
    return sessionResponse(userId, s.text(0, 0), refreshToken);
}

std::variant<QJsonObject, HttpResponse> AuthService::bearerUser(const HttpRequest& request) {
    const QByteArray authorization = request.header("authorization");
    if (authorization.left(7).compare("bearer ", Qt::CaseInsensitive) != 0)
        return apiError(401, u"no_authorization"_s, u"This endpoint requires a Bearer token"_s);
    const auto verified = context_.jwt.verify(QString::fromLatin1(authorization.mid(7).trimmed()));
    if (const auto* error = std::get_if<QString>(&verified))
        return apiError(403, u"bad_jwt"_s, u"invalid JWT: unable to parse or verify signature, "_s + *error);
    const QJsonObject claims = std::get<QJsonObject>(verified);
    const QString sub = claims.value(u"sub"_s).toString();
    if (claims.value(u"role"_s).toString() != u"authenticated"_s || QUuid::fromString(sub).isNull())
        return apiError(403, u"bad_jwt"_s, u"invalid claim: missing sub claim"_s);
    const QString sessionId = claims.value(u"session_id"_s).toString();
    const SqlResult live = context_.database.exec(
        u"select 1 from auth.sessions where id = $1::uuid and user_id = $2::uuid"_s,
        {QUuid::fromString(sessionId).isNull() ? SqlParam::null() : SqlParam(sessionId), sub});
    if (live.rowCount() == 0)
        return apiError(403, u"session_not_found"_s, u"Session from session_id claim in JWT does not exist"_s);
    return claims;
}

HttpResponse AuthService::logout(const HttpRequest& request) {
    auto caller = bearerUser(request);
    if (auto* error = std::get_if<HttpResponse>(&caller)) {
        // Signing out of a session that is already gone is not an error for the caller.
        if (error->status == 403 && error->body.contains("session_not_found")) return HttpResponse{204, {}, {}};
        return *error;
    }
    const QJsonObject claims = std::get<QJsonObject>(caller);
    const QString scope = request.query.queryItemValue(u"scope"_s);
    const QString sub = claims.value(u"sub"_s).toString();
    const QString sessionId = claims.value(u"session_id"_s).toString();
    if (scope.isEmpty() || scope == u"global"_s)
        context_.database.exec(u"delete from auth.sessions where user_id = $1::uuid"_s, {sub});
    else if (scope == u"local"_s)
        context_.database.exec(u"delete from auth.sessions where id = $1::uuid"_s, {sessionId});
    else if (scope == u"others"_s)
        context_.database.exec(u"delete from auth.sessions where user_id = $1::uuid and id <> $2::uuid"_s,
                               {sub, sessionId});
    else
        return apiError(400, u"validation_failed"_s, u"Unsupported logout scope"_s);
    return HttpResponse{204, {}, {}};
}

HttpResponse AuthService::getUser(const HttpRequest& request) {
    auto caller = bearerUser(request);
    if (auto* error = std::get_if<HttpResponse>(&caller)) return *error;
    const QJsonObject user = userJson(std::get<QJsonObject>(caller).value(u"sub"_s).toString());
    if (user.isEmpty()) return apiError(404, u"user_not_found"_s, u"User from sub claim in JWT does not exist"_s);
    return HttpResponse::json(200, user);
}

HttpResponse AuthService::updateUser(const HttpRequest& request) {
    auto caller = bearerUser(request);
    if (auto* error = std::get_if<HttpResponse>(&caller)) return *error;
    const QString sub = std::get<QJsonObject>(caller).value(u"sub"_s).toString();
    const auto body = jsonBody(request);
    if (!body) return apiError(400, u"bad_json"_s, u"Could not parse request body as JSON"_s);

    const QJsonValue data = body->value(u"data"_s);
    const QJsonValue email = body->value(u"email"_s);
    const QJsonValue password = body->value(u"password"_s);
    if (!data.isUndefined() && !data.isNull() && !data.isObject())
        return apiError(400, u"validation_failed"_s, u"data must be an object"_s);
    if (!email.isUndefined() && !isPlausibleEmail(email.toString()))
        return apiError(400, u"validation_failed"_s, u"Unable to validate email address: invalid format"_s);
    if (!password.isUndefined() && password.toString().size() < kMinPasswordLength)
        return apiError(422, u"weak_password"_s, u"Password should be at least 6 characters."_s);
    // A new address takes effect only once the link mailed to it is opened.
    if (!email.isUndefined())
        if (auto refusal = requestEmailChange(sub, email.toString().trimmed())) return *refusal;
    // Top-level metadata keys are merged into what the user already has.
    context_.database.exec(uR"(
update auth.users set
  raw_user_meta_data = raw_user_meta_data || coalesce($2::jsonb, '{}'::jsonb),
  encrypted_password = case when $3::text is null then encrypted_password else extensions.crypt($3, extensions.gen_salt('bf')) end,
  updated_at = now()
where id = $1::uuid)"_s,
                           {sub,
                            data.isObject() ? SqlParam(QJsonDocument(data.toObject()).toJson(QJsonDocument::Compact))
                                            : SqlParam::null(),
                            password.isUndefined() ? SqlParam::null() : SqlParam(password.toString())});
    return HttpResponse::json(200, userJson(sub));
}

std::optional<HttpResponse> AuthService::requestEmailChange(const QString& userId, const QString& email) {
    const SqlResult taken = context_.database.exec(uR"(
select u.id = $1::uuid from auth.users u where lower(u.email) = lower($2))"_s,
                                                   {userId, email});
    if (taken.rowCount() > 0) {
        if (taken.text(0, 0) == u"t"_s) return std::nullopt;  // the address it already has
        return apiError(422, u"email_exists"_s, u"A user with this email address has already been registered"_s);
    }
    const QString token = randomToken();
    context_.database.exec(uR"(
update auth.users set email_change = $2, email_change_token_hash = $3, email_change_sent_at = now(), updated_at = now()
where id = $1::uuid)"_s,
                           {userId, email, sha256Hex(token.toLatin1())});
    QUrl link(context_.config.publicBaseUrl + u"/auth/v1/verify"_s);
    link.setQuery(QUrlQuery{{u"type"_s, u"email_change"_s}, {u"token"_s, token}});
    const QJsonObject mail{{u"templateId"_s, u"email-change"_s},
                           {u"to"_s, email},
                           {u"data"_s, QJsonObject{{u"confirmation_url"_s, link.toString(QUrl::FullyEncoded)}}}};
    if (!appendToOutbox(context_.config, context_.jwt.now(), u"auth"_s, mail))
        return apiError(500, u"unexpected_failure"_s, u"The confirmation mail could not be sent"_s);
    return std::nullopt;
}

HttpResponse AuthService::verify(const HttpRequest& request) {
    const QString type = request.query.queryItemValue(u"type"_s, QUrl::FullyDecoded);
    const QString token = request.query.queryItemValue(u"token"_s, QUrl::FullyDecoded);
    if (type != u"email_change"_s || token.isEmpty())
        return apiError(400, u"validation_failed"_s, u"Verify requires a token and the type email_change"_s);
    SqlResult changed;
    try {
        changed = context_.database.exec(uR"(
update auth.users set email = email_change, email_change = null, email_change_token_hash = null,
  email_change_sent_at = null, email_confirmed_at = now(), updated_at = now()
where email_change_token_hash = $1
  and email_change_sent_at > to_timestamp($2::bigint) - make_interval(secs => $3::bigint)
returning id)"_s,
                                         {sha256Hex(token.toLatin1()), QString::number(context_.jwt.now()),
                                          QString::number(kEmailChangeSeconds)});
    } catch (const SqlError& e) {
        if (e.sqlState == u"23505"_s)
            return apiError(422, u"email_exists"_s, u"A user with this email address has already been registered"_s);
        throw;
    }
    if (changed.rowCount() == 0) return apiError(403, u"otp_expired"_s, u"Email link is invalid or has expired"_s);
    const QString redirectTo = request.query.queryItemValue(u"redirect_to"_s, QUrl::FullyDecoded);
    if (isAllowedRedirect(redirectTo)) return redirect(redirectTo);
    return htmlPage(200, uR"(<!doctype html>
<html><head><meta charset="utf-8"><title>E-mail address confirmed</title></head>
<body><h1>E-mail address confirmed</h1><p>Your account now signs in with its new address.</p></body></html>
)"_s);
}

HttpResponse AuthService::authorize(const HttpRequest& request) {
    const QString provider = request.query.queryItemValue(u"provider"_s, QUrl::FullyDecoded);
    const QString redirectTo = request.query.queryItemValue(u"redirect_to"_s, QUrl::FullyDecoded);
    const QString challenge = request.query.queryItemValue(u"code_challenge"_s, QUrl::FullyDecoded);
    const QString method = request.query.queryItemValue(u"code_challenge_method"_s, QUrl::FullyDecoded).toLower();
    if (provider != u"google"_s || !context_.config.googleSignInStandIn)
        return apiError(400, u"validation_failed"_s, u"Unsupported provider: provider is not enabled"_s);
    if (!isAllowedRedirect(redirectTo))
        return apiError(400, u"validation_failed"_s, u"redirect_to must be the app's own address"_s);
    if (challenge.size() < 43 || challenge.size() > 128 || (method != u"s256"_s && method != u"plain"_s))
        return apiError(400, u"validation_failed"_s, u"PKCE flow requires code_challenge and code_challenge_method"_s);
    // Sign-ins nobody finished are of no use once they expired.
    context_.database.exec(
        u"delete from auth.flow_state where created_at < to_timestamp($1::bigint) - make_interval(secs => $2::bigint)"_s,
        {QString::number(context_.jwt.now()), QString::number(kFlowStateSeconds)});
    const SqlResult r = context_.database.exec(uR"(
insert into auth.flow_state (code_challenge, code_challenge_method, provider, redirect_to)
values ($1, $2, $3, $4) returning id)"_s,
                                               {challenge, method, provider, redirectTo});
    return redirect(u"/auth/v1/consent?flow_id="_s + r.text(0, 0));
}

HttpResponse AuthService::consentPage(const HttpRequest& request) {
    const QString flowId = request.query.queryItemValue(u"flow_id"_s, QUrl::FullyDecoded);
    if (QUuid::fromString(flowId).isNull()) return flowNotFound();
    const SqlResult r = context_.database.exec(
        u"select provider from auth.flow_state where id = $1::uuid and auth_code is null"_s, {flowId});
    if (r.rowCount() == 0) return flowNotFound();
    return consentForm(200, r.text(0, 0), flowId);
}

HttpResponse AuthService::consentDecision(const HttpRequest& request) {
    const QUrlQuery form = formBody(request.body);
    const QString flowId = formValue(form, u"flow_id"_s);
    if (QUuid::fromString(flowId).isNull()) return flowNotFound();
    const SqlResult flow = context_.database.exec(uR"(
select redirect_to, provider from auth.flow_state
where id = $1::uuid and auth_code is null
  and created_at > to_timestamp($2::bigint) - make_interval(secs => $3::bigint))"_s,
                                                  {flowId, QString::number(context_.jwt.now()),
                                                   QString::number(kFlowStateSeconds)});
    if (flow.rowCount() == 0) return flowNotFound();
    const QString redirectTo = flow.text(0, 0);
    const QString provider = flow.text(0, 1);
    if (formValue(form, u"decision"_s) != u"allow"_s) {
        context_.database.exec(u"delete from auth.flow_state where id = $1::uuid"_s, {flowId});
        return redirect(withQuery(redirectTo, {{u"error"_s, u"access_denied"_s},
                                               {u"error_description"_s, u"The user denied the sign-in"_s}}));
    }
    const QString email = formValue(form, u"email"_s).trimmed();
    const QString password = formValue(form, u"password"_s);
    if (!isPlausibleEmail(email))
        return consentForm(400, provider, flowId, u"Enter a valid e-mail address."_s);
    if (auto refusal = throttled(request, email)) return *refusal;

    // An existing account is reached with its own password, and then also signs in with the
    // provider; a new address becomes a new account with the password given here.
    const SqlResult existing = context_.database.exec(uR"(
select id, encrypted_password is not null and encrypted_password = extensions.crypt($2, encrypted_password)
from auth.users where lower(email) = lower($1))"_s,
                                                      {email, password});
    QString userId;
    if (existing.rowCount() > 0) {
        if (existing.text(0, 1) != u"t"_s)
            return consentForm(400, provider, flowId,
                               u"That address belongs to an existing account: enter its password to continue."_s);
        userId = existing.text(0, 0);
        context_.database.exec(uR"(
update auth.users set
  raw_app_meta_data = case
    when raw_app_meta_data -> 'providers' ? $2::text then raw_app_meta_data
    else jsonb_set(raw_app_meta_data, '{providers}',
                   coalesce(raw_app_meta_data -> 'providers', '[]'::jsonb) || to_jsonb($2::text))
  end,
  updated_at = now()
where id = $1::uuid)"_s,
                               {userId, provider});
    } else {
        if (password.size() < kMinPasswordLength)
            return consentForm(400, provider, flowId,
                               u"Choose a password of at least 6 characters for the new account."_s);
        try {
            userId = context_.database.exec(uR"(
insert into auth.users (email, encrypted_password, raw_app_meta_data, email_confirmed_at)
values ($1, extensions.crypt($3, extensions.gen_salt('bf')),
        jsonb_build_object('provider', $2::text, 'providers', jsonb_build_array($2::text)), now())
returning id)"_s,
                                            {email, provider, password})
                         .text(0, 0);
        } catch (const SqlError& e) {
            if (e.sqlState != u"23505"_s) throw;
            return consentForm(400, provider, flowId, u"That address was registered meanwhile: try again."_s);
        }
    }
    const QString code = randomToken();
    context_.database.exec(u"update auth.flow_state set auth_code = $2, user_id = $3::uuid where id = $1::uuid"_s,
                           {flowId, code, userId});
    return redirect(withQuery(redirectTo, {{u"code"_s, code}}));
}

}  // namespace velmora::devserver
