#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include "auth_service.h"
#include "database_pool.h"
#include "devserver/services_test_support.h"
#include "http.h"
#include "jwt.h"
#include "rate_limiter.h"

using namespace velmora::test;
using velmora::devserver::AuthService;
using namespace Qt::StringLiterals;

namespace {

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

HttpReply passwordGrant(const QString& email, const QString& password) {
    return httpCall("POST", u"/auth/v1/token?grant_type=password"_s, apiHeaders(),
                    json({{u"email"_s, email}, {u"password"_s, password}}));
}

HttpReply refreshGrant(const QString& token) {
    return httpCall("POST", u"/auth/v1/token?grant_type=refresh_token"_s, apiHeaders(),
                    json({{u"refresh_token"_s, token}}));
}

// Starts a Google sign-in for the challenge and answers the local consent page.
HttpReply googleConsentReply(const QString& challenge, const QString& email, const QString& password,
                             const QString& decision = u"allow"_s) {
    const HttpReply start = httpCall(
        "GET", u"/auth/v1/authorize?provider=google&redirect_to=velmora%3A%2F%2Fauth-callback&code_challenge=%1"
               u"&code_challenge_method=s256"_s.arg(challenge));
    EXPECT_EQ(start.status, 302) << start.body.constData();
    const QString page = QString::fromUtf8(start.headers.value("location"));
    const HttpReply form = httpCall("GET", page);
    EXPECT_EQ(form.status, 200);
    EXPECT_TRUE(form.body.contains("type=\"password\""));
    const QString flowId = QUrlQuery(QUrl(page)).queryItemValue(u"flow_id"_s);
    return httpCall("POST", u"/auth/v1/consent"_s, {{"Content-Type", "application/x-www-form-urlencoded"}},
                    "flow_id=" + flowId.toUtf8() + "&email=" + QUrl::toPercentEncoding(email) +
                        "&password=" + QUrl::toPercentEncoding(password) + "&decision=" + decision.toUtf8());
}

// Where the consent page sends the browser back to.
QUrl googleConsent(const QString& challenge, const QString& email, const QString& password,
                   const QString& decision = u"allow"_s) {
    const HttpReply done = googleConsentReply(challenge, email, password, decision);
    EXPECT_EQ(done.status, 302) << done.body.constData();
    return QUrl(QString::fromUtf8(done.headers.value("location")));
}

HttpReply pkceExchange(const QString& code, const QString& verifier) {
    return httpCall("POST", u"/auth/v1/token?grant_type=pkce"_s, apiHeaders(),
                    json({{u"auth_code"_s, code}, {u"code_verifier"_s, verifier}}));
}

}  // namespace

TEST(AuthService, SignUpSignInRefreshRotationAndLogout) {
    const TestUser user = signUpUser();
    ASSERT_FALSE(user.id.isEmpty());

    const HttpReply me = httpCall("GET", u"/auth/v1/user"_s, apiHeaders(user.accessToken));
    ASSERT_EQ(me.status, 200) << me.body.constData();
    EXPECT_EQ(me.object().value(u"email"_s).toString(), user.email);
    EXPECT_EQ(me.object().value(u"aud"_s).toString(), u"authenticated"_s);

    // The address is one account whatever its case.
    const HttpReply again = httpCall("POST", u"/auth/v1/signup"_s, apiHeaders(),
                                     json({{u"email"_s, user.email.toUpper()}, {u"password"_s, user.password}}));
    EXPECT_EQ(again.status, 422);
    EXPECT_EQ(again.object().value(u"error_code"_s).toString(), u"user_already_exists"_s);

    const HttpReply wrong = passwordGrant(user.email, user.password + u"x"_s);
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(wrong.object().value(u"error"_s).toString(), u"invalid_grant"_s);
    EXPECT_EQ(wrong.object().value(u"error_description"_s).toString(), u"Invalid login credentials"_s);

    const HttpReply signIn = passwordGrant(user.email.toUpper(), user.password);
    ASSERT_EQ(signIn.status, 200) << signIn.body.constData();
    const QJsonObject session = signIn.object();
    EXPECT_EQ(session.value(u"token_type"_s).toString(), u"bearer"_s);
    EXPECT_EQ(session.value(u"expires_in"_s).toInt(), 3600);
    EXPECT_EQ(session.value(u"user"_s).toObject().value(u"id"_s).toString(), user.id);
    const QString firstRefresh = session.value(u"refresh_token"_s).toString();

    const HttpReply rotated = refreshGrant(firstRefresh);
    ASSERT_EQ(rotated.status, 200) << rotated.body.constData();
    QString secondRefresh = rotated.object().value(u"refresh_token"_s).toString();
    EXPECT_NE(secondRefresh, firstRefresh);
    EXPECT_EQ(refreshGrant(u"never-issued"_s).status, 400);

    // A refresh goes through even when the bearer it carries has long expired.
    const QString stale = signToken({{u"sub"_s, user.id}, {u"role"_s, u"authenticated"_s}, {u"exp"_s, 1.0}});
    const HttpReply late = httpCall("POST", u"/auth/v1/token?grant_type=refresh_token"_s, apiHeaders(stale),
                                    json({{u"refresh_token"_s, secondRefresh}}));
    ASSERT_EQ(late.status, 200) << late.body.constData();
    secondRefresh = late.object().value(u"refresh_token"_s).toString();

    const QString access = rotated.object().value(u"access_token"_s).toString();
    const HttpReply out = httpCall("POST", u"/auth/v1/logout?scope=global"_s, apiHeaders(access));
    EXPECT_EQ(out.status, 204);
    // Every session of the user is gone: its refresh tokens and the access token's session.
    EXPECT_EQ(refreshGrant(secondRefresh).status, 400);
    EXPECT_EQ(httpCall("GET", u"/auth/v1/user"_s, apiHeaders(user.accessToken)).status, 403);
}

TEST(AuthService, ARotatedRefreshTokenSentAgainEndsItsSession) {
    const TestUser user = signUpUser();
    const HttpReply second = refreshGrant(user.refreshToken);
    ASSERT_EQ(second.status, 200) << second.body.constData();
    const QString secondToken = second.object().value(u"refresh_token"_s).toString();

    // Sent again at once while its successor is unused (a lost answer, two requests racing),
    // the old token gets that same successor.
    const HttpReply retried = refreshGrant(user.refreshToken);
    ASSERT_EQ(retried.status, 200) << retried.body.constData();
    EXPECT_EQ(retried.object().value(u"refresh_token"_s).toString(), secondToken);

    const HttpReply third = refreshGrant(secondToken);
    ASSERT_EQ(third.status, 200) << third.body.constData();
    const QString thirdToken = third.object().value(u"refresh_token"_s).toString();
    const QString thirdAccess = third.object().value(u"access_token"_s).toString();
    ASSERT_EQ(httpCall("GET", u"/auth/v1/user"_s, apiHeaders(thirdAccess)).status, 200);

    // Once its successor was used, the old token can only be a copy: the whole session ends,
    // the tokens that followed it too.
    const HttpReply replayed = refreshGrant(user.refreshToken);
    EXPECT_EQ(replayed.status, 400);
    EXPECT_EQ(replayed.object().value(u"error_description"_s).toString(), u"Invalid Refresh Token: Already Used"_s);
    EXPECT_EQ(refreshGrant(thirdToken).status, 400);
    EXPECT_EQ(httpCall("GET", u"/auth/v1/user"_s, apiHeaders(thirdAccess)).status, 403);
    // Other sessions of the same account live on.
    EXPECT_EQ(passwordGrant(user.email, user.password).status, 200);
}

TEST(AuthService, UpdateUserMergesMetadataAndChangesPassword) {
    const TestUser user = signUpUser();
    HttpReply r = httpCall("PUT", u"/auth/v1/user"_s, apiHeaders(user.accessToken),
                           json({{u"data"_s, QJsonObject{{u"full_name"_s, u"Ada"_s}}}}));
    ASSERT_EQ(r.status, 200) << r.body.constData();
    r = httpCall("PUT", u"/auth/v1/user"_s, apiHeaders(user.accessToken),
                 json({{u"data"_s, QJsonObject{{u"theme"_s, u"dark"_s}}}, {u"password"_s, u"new-secret-1"_s}}));
    ASSERT_EQ(r.status, 200) << r.body.constData();
    const QJsonObject metadata = r.object().value(u"user_metadata"_s).toObject();
    EXPECT_EQ(metadata.value(u"full_name"_s).toString(), u"Ada"_s);
    EXPECT_EQ(metadata.value(u"theme"_s).toString(), u"dark"_s);
    EXPECT_EQ(passwordGrant(user.email, user.password).status, 400);
    EXPECT_EQ(passwordGrant(user.email, u"new-secret-1"_s).status, 200);
    EXPECT_EQ(httpCall("PUT", u"/auth/v1/user"_s, apiHeaders(user.accessToken), json({{u"password"_s, u"123"_s}})).status,
              422);
}

TEST(AuthService, ExpiredForgedAndMalformedTokensAreRefusedEverywhere) {
    const TestUser user = signUpUser();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject claims{{u"sub"_s, user.id},           {u"role"_s, u"authenticated"_s},
                             {u"aud"_s, u"authenticated"_s}, {u"iat"_s, double(now - 7200)},
                             {u"exp"_s, double(now - 3600)}};
    QJsonObject live = claims;
    live.insert(u"exp"_s, double(now + 3600));
    const QString expired = signToken(claims);
    const QString forged = velmora::devserver::Jwt("not-the-secret-not-the-secret-000").sign(live);
    QString unsigned_ = signToken(live);
    unsigned_ = unsigned_.left(unsigned_.lastIndexOf(u'.') + 1);
    const QString noneAlg = u"eyJhbGciOiJub25lIiwidHlwIjoiSldUIn0."_s +
                            QString::fromLatin1(QJsonDocument(live).toJson(QJsonDocument::Compact).toBase64(
                                QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
                            u"."_s;

    struct Endpoint {
        const char* name;
        QByteArray method;
        QString path;
        QByteArray body;
    };
    const std::vector<Endpoint> endpoints{
        {"current user", "GET", u"/auth/v1/user"_s, {}},
        {"rest table", "GET", u"/rest/v1/profiles?select=id"_s, {}},
        {"storage download", "GET", u"/storage/v1/object/authenticated/avatars/%1/a.png"_s.arg(user.id), {}},
        {"storage upload", "POST", u"/storage/v1/object/avatars/%1/a.png"_s.arg(user.id), "x"},
        {"edge function", "POST", u"/functions/v1/send-email"_s, R"({"templateId":"t","to":"a@b.c"})"},
    };
    const std::vector<std::pair<const char*, QString>> tokens{
        {"expired", expired}, {"forged", forged}, {"unsigned", unsigned_}, {"alg none", noneAlg}, {"garbage", u"abc"_s}};
    for (const auto& endpoint : endpoints) {
        for (const auto& [kind, token] : tokens) {
            SCOPED_TRACE(std::string(endpoint.name) + " / " + kind);
            const HttpReply r = httpCall(endpoint.method, endpoint.path,
                                         {{"apikey", token.toUtf8()}, {"Authorization", "Bearer " + token.toUtf8()}},
                                         endpoint.body);
            EXPECT_GE(r.status, 400) << r.body.constData();
            EXPECT_LT(r.status, 500) << r.body.constData();
        }
    }
}

// Found by fuzzing: "exp" was cast to whole seconds, undefined for a huge value and half a
// second early for a fraction.
TEST(Jwt, ExpiryIsTheMomentTheClaimNames) {
    velmora::devserver::Jwt jwt("a-secret-of-at-least-thirty-two-bytes");
    jwt.setClock([] { return qint64(1'741'165'200); });
    struct Case {
        QJsonValue exp;
        bool valid;
    };
    for (const Case& c : {Case{1'741'165'200.5, true}, Case{1'741'165'200.0, false}, Case{1e300, true},
                          Case{-1e300, false}, Case{u"soon"_s, false}, Case{QJsonValue(), false}}) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.exp}).toJson(QJsonDocument::Compact).toStdString());
        const auto verified = jwt.verify(jwt.sign(QJsonObject{{u"role"_s, u"anon"_s}, {u"exp"_s, c.exp}}));
        EXPECT_EQ(std::holds_alternative<QJsonObject>(verified), c.valid);
    }
}

TEST(AuthService, GooglePkceThroughTheLocalConsentPage) {
    const QString verifier = u"v-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                             QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString challenge = QString::fromLatin1(
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    const QString email = u"g-%1@example.test"_s.arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString password = u"google-stand-in"_s;

    const QUrl denied = googleConsent(challenge, email, password, u"deny"_s);
    EXPECT_EQ(denied.scheme(), u"velmora"_s);
    EXPECT_EQ(QUrlQuery(denied).queryItemValue(u"error"_s), u"access_denied"_s);

    // A wrong verifier spends the code.
    const QString firstCode = QUrlQuery(googleConsent(challenge, email, password)).queryItemValue(u"code"_s);
    ASSERT_FALSE(firstCode.isEmpty());
    EXPECT_EQ(pkceExchange(firstCode, verifier + u"x"_s).status, 403);
    EXPECT_EQ(pkceExchange(firstCode, verifier).status, 404);

    // The first sign-in made the account; the next one reaches it with the same password.
    const QUrl back = googleConsent(challenge, email, password);
    EXPECT_EQ(back.toString(QUrl::RemoveQuery), u"velmora://auth-callback"_s);
    const QString code = QUrlQuery(back).queryItemValue(u"code"_s);
    const HttpReply session = pkceExchange(code, verifier);
    ASSERT_EQ(session.status, 200) << session.body.constData();
    const QJsonObject user = session.object().value(u"user"_s).toObject();
    EXPECT_EQ(user.value(u"email"_s).toString(), email);
    EXPECT_EQ(user.value(u"app_metadata"_s).toObject().value(u"provider"_s).toString(), u"google"_s);
    EXPECT_EQ(pkceExchange(code, verifier).status, 404);
}

TEST(AuthService, TheGoogleStandInReachesAnExistingAccountOnlyWithItsPassword) {
    const TestUser victim = signUpUser();
    const QString verifier = u"w-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                             QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString challenge = QString::fromLatin1(
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));

    // Typing someone's address is not enough: the page comes back and no code is issued.
    for (const QString& guess : {QString(), u"not-their-password"_s}) {
        SCOPED_TRACE(guess.toStdString());
        const HttpReply refused = googleConsentReply(challenge, victim.email, guess);
        EXPECT_EQ(refused.status, 400) << refused.body.constData();
        EXPECT_TRUE(refused.body.contains("existing account")) << refused.body.constData();
        EXPECT_FALSE(refused.headers.contains("location"));
    }
    const HttpReply me = httpCall("GET", u"/auth/v1/user"_s, apiHeaders(victim.accessToken));
    EXPECT_FALSE(me.object().value(u"app_metadata"_s).toObject().value(u"providers"_s).toArray().contains(u"google"_s));

    // With the account's own password it signs that account in and links the provider.
    const QString code = QUrlQuery(googleConsent(challenge, victim.email, victim.password)).queryItemValue(u"code"_s);
    const HttpReply session = pkceExchange(code, verifier);
    ASSERT_EQ(session.status, 200) << session.body.constData();
    const QJsonObject user = session.object().value(u"user"_s).toObject();
    EXPECT_EQ(user.value(u"id"_s).toString(), victim.id);
    EXPECT_TRUE(user.value(u"app_metadata"_s).toObject().value(u"providers"_s).toArray().contains(u"google"_s));
}

TEST(AuthService, AuthorizeRefusesForeignRedirectsAndMissingChallenge) {
    struct Case {
        const char* name;
        QString redirect;
        bool allowed;
    };
    const std::vector<Case> cases{
        {"app scheme", u"velmora://auth-callback"_s, true},
        {"loopback ip", u"http://127.0.0.1:53682/callback"_s, true},
        {"localhost", u"http://localhost:3000/cb"_s, true},
        {"ipv6 loopback", u"http://[::1]:8080/"_s, true},
        {"other site", u"https://evil.example/cb"_s, false},
        {"loopback lookalike", u"http://127.0.0.1.evil.example/"_s, false},
        {"user info trick", u"http://127.0.0.1@evil.example/"_s, false},
        {"script", u"javascript:alert(1)"_s, false},
        {"relative", u"/auth/v1/user"_s, false},
        {"empty", u""_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AuthService::isAllowedRedirect(c.redirect), c.allowed);
    }
    const QString challenge = u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_s;
    EXPECT_EQ(httpCall("GET", u"/auth/v1/authorize?provider=google&redirect_to=https%3A%2F%2Fevil.example%2F"
                              u"&code_challenge=%1&code_challenge_method=s256"_s.arg(challenge))
                  .status,
              400);
    EXPECT_EQ(httpCall("GET", u"/auth/v1/authorize?provider=google&redirect_to=velmora%3A%2F%2Fauth-callback"_s).status,
              400);
    EXPECT_EQ(httpCall("GET", u"/auth/v1/authorize?provider=github&redirect_to=velmora%3A%2F%2Fauth-callback"
                              u"&code_challenge=%1&code_challenge_method=s256"_s.arg(challenge))
                  .status,
              400);
}

TEST(AuthService, PkceVerifierRule) {
    // The worked example of the PKCE standard.
    const QString verifier = u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_s;
    const QString challenge = u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_s;
    EXPECT_TRUE(AuthService::verifierMatches(u"s256"_s, challenge, verifier));
    EXPECT_TRUE(AuthService::verifierMatches(u"S256"_s, challenge, verifier));
    EXPECT_FALSE(AuthService::verifierMatches(u"s256"_s, challenge, verifier + u"a"_s));
    EXPECT_FALSE(AuthService::verifierMatches(u"plain"_s, challenge, verifier));
    EXPECT_TRUE(AuthService::verifierMatches(u"plain"_s, verifier, verifier));
    EXPECT_FALSE(AuthService::verifierMatches(u"s256"_s, challenge, u""_s));
}

TEST(AuthService, PasswordAttemptsPerAddressAreLimited) {
    const TestUser user = signUpUser();  // the sign-up counts as the address's first attempt
    const TestUser bystander = signUpUser();
    HttpReply refused;
    int attempts = 1;
    for (; attempts <= AuthService::kAttemptsPerAddress; ++attempts) {
        // The address counts whatever its case.
        const HttpReply r = passwordGrant(attempts % 2 ? user.email : user.email.toUpper(), u"wrong"_s);
        if (r.status == 429) {
            refused = r;
            break;
        }
        EXPECT_EQ(r.status, 400) << r.body.constData();
    }
    EXPECT_EQ(attempts, AuthService::kAttemptsPerAddress);
    ASSERT_EQ(refused.status, 429) << refused.body.constData();
    EXPECT_EQ(refused.object().value(u"error_code"_s).toString(), u"over_request_rate_limit"_s);
    EXPECT_GT(refused.headers.value("retry-after").toInt(), 0);
    // The right password waits too, and so does a sign-up with the address; others sign in.
    EXPECT_EQ(passwordGrant(user.email, user.password).status, 429);
    EXPECT_EQ(httpCall("POST", u"/auth/v1/signup"_s, apiHeaders(),
                       json({{u"email"_s, user.email}, {u"password"_s, user.password}}))
                  .status,
              429);
    EXPECT_EQ(passwordGrant(bystander.email, bystander.password).status, 200);
}

TEST(RateLimiter, CountsEachKeyWithinItsWindow) {
    velmora::devserver::RateLimiter limiter(3, 300);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(limiter.admit(u"a"_s, 1000 + i), 0);
    EXPECT_EQ(limiter.admit(u"a"_s, 1003), 297);  // the first attempt leaves the window at 1300
    EXPECT_EQ(limiter.admit(u"a"_s, 1004), 296);  // refusals are not counted
    EXPECT_EQ(limiter.admit(u"b"_s, 1004), 0);
    EXPECT_EQ(limiter.admit(u"a"_s, 1300), 0);
    EXPECT_EQ(limiter.admit(u"a"_s, 1300), 1);  // the second attempt leaves at 1301

    velmora::devserver::RateLimiter unlimited(0, 300);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(unlimited.admit(u"a"_s, 1000), 0);
}

TEST(AuthService, ANewAddressTakesEffectOnlyFromTheMailedLink) {
    const TestUser user = signUpUser();
    const TestUser other = signUpUser();
    const QString newEmail = u"moved-%1@example.test"_s.arg(QUuid::createUuid().toString(QUuid::WithoutBraces));

    EXPECT_EQ(httpCall("PUT", u"/auth/v1/user"_s, apiHeaders(user.accessToken), json({{u"email"_s, other.email}})).status,
              422);
    const HttpReply asked =
        httpCall("PUT", u"/auth/v1/user"_s, apiHeaders(user.accessToken), json({{u"email"_s, newEmail}}));
    ASSERT_EQ(asked.status, 200) << asked.body.constData();
    EXPECT_EQ(asked.object().value(u"email"_s).toString(), user.email);
    EXPECT_EQ(asked.object().value(u"new_email"_s).toString(), newEmail);
    const auto profileEmail = [&] {
        return httpCall("GET", u"/rest/v1/profiles?select=email&id=eq."_s + user.id, apiHeaders(user.accessToken))
            .array()
            .at(0)
            .toObject()
            .value(u"email"_s)
            .toString();
    };
    EXPECT_EQ(profileEmail(), user.email);

    QString link;
    QFile outbox(BackendEnv::get().dataDir + u"/outbox/mail.jsonl"_s);
    ASSERT_TRUE(outbox.open(QIODevice::ReadOnly));
    for (const QByteArray& line : outbox.readAll().split('\n')) {
        const QJsonObject body = QJsonDocument::fromJson(line).object().value(u"body"_s).toObject();
        if (body.value(u"to"_s).toString() == newEmail)
            link = body.value(u"data"_s).toObject().value(u"confirmation_url"_s).toString();
    }
    ASSERT_TRUE(link.startsWith(BackendEnv::get().url + u"/auth/v1/verify?"_s)) << link.toStdString();
    EXPECT_EQ(int(outbox.permissions()) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString pathAndQuery = link.mid(BackendEnv::get().url.size());

    const HttpReply confirmed = httpCall("GET", pathAndQuery);
    EXPECT_EQ(confirmed.status, 200) << confirmed.body.constData();
    const QJsonObject now = httpCall("GET", u"/auth/v1/user"_s, apiHeaders(user.accessToken)).object();
    EXPECT_EQ(now.value(u"email"_s).toString(), newEmail);
    EXPECT_TRUE(now.value(u"new_email"_s).isNull());
    EXPECT_EQ(profileEmail(), newEmail);
    EXPECT_EQ(httpCall("GET", pathAndQuery).status, 403);  // a link works once
    EXPECT_EQ(passwordGrant(newEmail, user.password).status, 200);
}

TEST(AuthService, TheGoogleStandInIsOffUnlessTheBackendListensOnLoopback) {
    velmora::devserver::Config config;  // as configured for any other address
    velmora::devserver::DatabasePool database("", 1);  // never started: these answers need no database
    velmora::devserver::Jwt jwt("a-secret-of-at-least-thirty-two-bytes");
    velmora::devserver::ServerContext context{config, database, jwt};
    AuthService auth(context);
    velmora::devserver::HttpRequest authorize;
    authorize.method = "GET";
    authorize.path = u"/auth/v1/authorize"_s;
    authorize.query = QUrlQuery(u"provider=google&redirect_to=velmora%3A%2F%2Fauth-callback&code_challenge="
                                u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM&code_challenge_method=s256"_s);
    EXPECT_EQ(auth.handle(authorize).status, 400);
    velmora::devserver::HttpRequest consent;
    consent.method = "GET";
    consent.path = u"/auth/v1/consent"_s;
    consent.query = QUrlQuery(u"flow_id=%1"_s.arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    EXPECT_NE(auth.handle(consent).status, 200);
}
