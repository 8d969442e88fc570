#include <QCoreApplication>
#include <QPointer>
#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "backend/auth_client.h"
#include "backend/auth_error.h"
#include "backend/pkce.h"
#include "backend/realtime_client.h"
#include "backend/session_storage.h"
#include "backend/supabase_client.h"
#include "backend/testing/recording_transport.h"
#include "foundation/clock.h"
#include "backend/async_test_support.h"
#include "backend/fake_realtime_socket.h"
#include "support/test_support.h"

namespace velmora {
namespace {
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

const QString kAnon = u"anon.key.jwt"_s;
const QString kUserId = u"6f1e3a52-7d4b-4c1e-9a0b-2f6c8d1e4b7a"_s;

QByteArray sessionReply(const QString& access, const QString& refresh, int expiresIn = 3600) {
    const QJsonObject user{{u"id"_s, kUserId}, {u"aud"_s, u"authenticated"_s}, {u"role"_s, u"authenticated"_s},
                           {u"email"_s, u"ada@example.com"_s}, {u"user_metadata"_s, QJsonObject{{u"full_name"_s, u"Ada"_s}}}};
    const QJsonObject reply{{u"access_token"_s, access}, {u"token_type"_s, u"bearer"_s}, {u"expires_in"_s, expiresIn},
                            {u"refresh_token"_s, refresh}, {u"user"_s, user}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

using test::drain;
using test::run;

std::vector<AuthEvent> queued(AuthEventStream& stream) {
    drain();
    std::vector<AuthEvent> events;
    while (stream.hasQueued()) events.push_back(*run(stream.next()));
    return events;
}

std::vector<AuthChangeEvent> kinds(const std::vector<AuthEvent>& events) {
    std::vector<AuthChangeEvent> out;
    for (const auto& e : events) out.push_back(e.event);
    return out;
}

QJsonObject bodyOf(const HttpRequest& request) {
    return QJsonDocument::fromJson(request.body).object();
}

struct AuthFixture : ::testing::Test {
    TestClock clock;
    RecordingTransport transport;
    InMemorySessionStorage storage;
    AuthClient auth{BackendConfig{QUrl(u"https://project.example.co"_s), kAnon}, transport, storage, clock};

    // A session as the keychain would hold it, expiring `secondsLeft` from the clock's now.
    void keep(const QString& access, double secondsLeft) {
        AuthSession s = AuthSession::fromReply(QJsonDocument::fromJson(sessionReply(access, u"r-kept"_s)).object(), clock.now());
        s.expiresAt = clock.now().toSecsSinceEpoch() + secondsLeft;
        storage.put(auth.storageKey(), jsonBytes(encodeJson(s)));
    }
    void signIn(const QString& access = u"a1"_s, int expiresIn = 3600) {
        transport.enqueue(200, sessionReply(access, u"r1"_s, expiresIn));
        run(auth.signInWithPassword(u"ada@example.com"_s, u"pw"_s));
    }
    // Whether signing out reported a failure.
    bool signOutFails() {
        try {
            run(auth.signOut());
        } catch (const std::exception&) {
            return true;
        }
        return false;
    }
};

TEST_F(AuthFixture, RequestShapes) {
    struct Case {
        const char* name;
        std::function<void()> act;
        QByteArray method;
        QString path;
        QString query;
        QString bearer;
        QJsonObject body;
    };
    const std::vector<Case> cases{
        {"password sign-in", [&] { signIn(); }, "POST", u"/auth/v1/token"_s, u"grant_type=password"_s, kAnon,
         test::jsonObject(R"({"email":"ada@example.com","password":"pw"})")},
        {"sign-up",
         [&] {
             transport.enqueue(200, sessionReply(u"a1"_s, u"r1"_s));
             run(auth.signUp(u"bo@example.com"_s, u"secret"_s, QJsonObject{{u"full_name"_s, u"Bo"_s}}));
         },
         "POST", u"/auth/v1/signup"_s, {}, kAnon,
         test::jsonObject(R"({"email":"bo@example.com","password":"secret","data":{"full_name":"Bo"}})")},
        {"refresh",
         [&] {
             if (!auth.currentSession()) signIn();
             transport.clear();
             transport.enqueue(200, sessionReply(u"a2"_s, u"r2"_s));
             run(auth.refreshSession());
         },
         "POST", u"/auth/v1/token"_s, u"grant_type=refresh_token"_s, kAnon, test::jsonObject(R"({"refresh_token":"r1"})")},
        {"current user",
         [&] {
             transport.enqueue(200, QJsonDocument(QJsonObject{{u"id"_s, kUserId}}).toJson());
             EXPECT_EQ(run(auth.user()).id, QUuid(kUserId));
         },
         "GET", u"/auth/v1/user"_s, {}, u"a2"_s, {}},
        {"global sign-out",
         [&] {
             transport.enqueue(204, {});
             run(auth.signOut());
         },
         "POST", u"/auth/v1/logout"_s, u"scope=global"_s, u"a2"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bearer != kAnon && !auth.currentSession()) signIn();
        transport.clear();
        c.act();
        ASSERT_FALSE(transport.requests().isEmpty());
        const HttpRequest& r = transport.requests().back();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.url.host(), u"project.example.co"_s);
        EXPECT_EQ(r.url.path(), c.path);
        EXPECT_EQ(r.url.query(), c.query);
        EXPECT_EQ(r.header("apikey"), kAnon.toUtf8());
        EXPECT_EQ(r.header("Authorization"), "Bearer " + c.bearer.toUtf8());
        EXPECT_EQ(bodyOf(r), c.body);
        if (!r.body.isEmpty()) {
            EXPECT_EQ(r.header("Content-Type"), "application/json");
        }
    }
}

TEST_F(AuthFixture, SignInKeepsSessionAndAnnouncesIt) {
    AuthEventStream stream = auth.events();
    signIn(u"a1"_s, 3600);
    const auto events = queued(stream);
    ASSERT_EQ(kinds(events), (std::vector{AuthChangeEvent::initialSession, AuthChangeEvent::signedIn}));
    EXPECT_FALSE(events[0].session);
    ASSERT_TRUE(events[1].session);
    EXPECT_EQ(events[1].session->accessToken, u"a1"_s);
    EXPECT_EQ(events[1].session->user.email, u"ada@example.com"_s);
    // Without "expires_at" in the reply the expiry is now plus "expires_in".
    EXPECT_EQ(qint64(events[1].session->expiresAt), clock.now().toSecsSinceEpoch() + 3600);
    EXPECT_EQ(auth.accessToken(), u"a1"_s);
    ASSERT_TRUE(storage.peek(auth.storageKey()));
    EXPECT_EQ(decodeJsonBytes<AuthSession>(*storage.peek(auth.storageKey())), *events[1].session);

    // A later subscriber starts from the current session.
    AuthEventStream late = auth.events();
    const auto lateEvents = queued(late);
    ASSERT_EQ(kinds(lateEvents), std::vector{AuthChangeEvent::initialSession});
    EXPECT_EQ(lateEvents[0].session->accessToken, u"a1"_s);
}

TEST_F(AuthFixture, RefusedSignInThrowsTheServiceMessageAndChangesNothing) {
    AuthEventStream stream = auth.events();
    transport.enqueue(400, R"({"error":"invalid_grant","error_description":"Invalid login credentials"})");
    try {
        run(auth.signInWithPassword(u"ada@example.com"_s, u"wrong"_s));
        FAIL() << "expected a refusal";
    } catch (const AuthError& e) {
        EXPECT_EQ(e.message(), u"Invalid login credentials"_s);
        EXPECT_EQ(e.errorCode(), u"invalid_grant"_s);
        EXPECT_EQ(e.status(), 400);
    }
    EXPECT_EQ(kinds(queued(stream)), std::vector{AuthChangeEvent::initialSession});
    EXPECT_FALSE(auth.currentSession());
    EXPECT_EQ(auth.accessToken(), kAnon);
}

TEST(AuthErrorTest, ReadsEveryErrorBodyForm) {
    struct Case {
        int status;
        QByteArray body;
        QString message;
        QString code;
        bool refusal;
    };
    const std::vector<Case> cases{
        {400, R"({"error":"invalid_grant","error_description":"Invalid Refresh Token: Already Used"})",
         u"Invalid Refresh Token: Already Used"_s, u"invalid_grant"_s, true},
        {400, R"({"code":400,"error_code":"invalid_credentials","msg":"Invalid login credentials"})",
         u"Invalid login credentials"_s, u"invalid_credentials"_s, true},
        {422, R"({"message":"Signup requires a valid password"})", u"Signup requires a valid password"_s, {}, true},
        {500, "upstream exploded", u"Status Code: 500"_s, {}, false},
        {429, R"({"msg":"Too many requests"})", u"Too many requests"_s, {}, false},
        {401, R"({"msg":"  invalid JWT  "})", u"invalid JWT"_s, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const AuthError e = AuthError::fromResponse(c.status, c.body);
        EXPECT_EQ(e.message(), c.message);
        EXPECT_EQ(e.errorCode(), c.code);
        EXPECT_EQ(e.isRefusal(), c.refusal);
    }
}

TEST_F(AuthFixture, RestoreOfAKeptSession) {
    struct Case {
        const char* name;
        double secondsLeft;
        std::function<void(RecordingTransport&)> reply;  // the answer to a refresh, if one is made
        std::optional<QString> announced;                // access token of the initial session
        bool stillKept;
        qsizetype requests;
    };
    const std::vector<Case> cases{
        {"fresh: used as it is", 3000, {}, u"kept"_s, true, 0},
        {"due: refreshed first", 30, [](auto& t) { t.enqueue(200, sessionReply(u"renewed"_s, u"r2"_s)); }, u"renewed"_s, true, 1},
        {"expired and offline: kept", -600,
         [](auto& t) { t.enqueueFailure(TransportError(TransportError::Kind::other, u"Host unreachable"_s)); }, u"kept"_s, true, 1},
        {"expired, service down: kept", -600, [](auto& t) { t.enqueue(503, "unavailable"); }, u"kept"_s, true, 1},
        {"refused: ended", -600,
         [](auto& t) { t.enqueue(400, R"({"error":"invalid_grant","error_description":"Invalid Refresh Token"})"); },
         std::nullopt, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingTransport t;
        InMemorySessionStorage s;
        AuthClient client{BackendConfig{QUrl(u"https://project.example.co"_s), kAnon}, t, s, clock};
        AuthSession kept = AuthSession::fromReply(QJsonDocument::fromJson(sessionReply(u"kept"_s, u"r-kept"_s)).object(), clock.now());
        kept.expiresAt = clock.now().toSecsSinceEpoch() + c.secondsLeft;
        s.put(client.storageKey(), jsonBytes(encodeJson(kept)));
        if (c.reply) c.reply(t);

        AuthEventStream stream = client.events();
        const auto events = queued(stream);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front().event, AuthChangeEvent::initialSession);
        EXPECT_EQ(events.size(), 1u) << "the restore announces nothing but the initial session";
        EXPECT_EQ(events.front().session ? std::optional(events.front().session->accessToken) : std::nullopt, c.announced);
        EXPECT_EQ(s.peek(client.storageKey()).has_value(), c.stillKept);
        EXPECT_EQ(t.requests().size(), c.requests);
        if (c.requests) {
            EXPECT_EQ(bodyOf(t.requests().front()).value("refresh_token"_L1).toString(), u"r-kept"_s);
        }
    }
}

TEST_F(AuthFixture, UnreadableKeptSessionIsDropped) {
    storage.put(auth.storageKey(), "{not json");
    AuthEventStream stream = auth.events();
    const auto events = queued(stream);
    ASSERT_EQ(kinds(events), std::vector{AuthChangeEvent::initialSession});
    EXPECT_FALSE(events[0].session);
    EXPECT_FALSE(storage.peek(auth.storageKey()));
}

TEST_F(AuthFixture, RefreshesBeforeExpiryOnTheClock) {
    AuthEventStream stream = auth.events();
    signIn(u"a1"_s, 3600);
    transport.clear();
    transport.enqueue(200, sessionReply(u"a2"_s, u"r2"_s));

    clock.advance(3400s);  // 200 s left: not due yet
    drain();
    EXPECT_TRUE(transport.requests().isEmpty());

    clock.advance(150s);  // within the margin now
    drain();
    ASSERT_EQ(transport.requests().size(), 1);
    EXPECT_EQ(bodyOf(transport.requests()[0]).value("refresh_token"_L1).toString(), u"r1"_s);
    EXPECT_EQ(auth.accessToken(), u"a2"_s);
    EXPECT_EQ(kinds(queued(stream)), (std::vector{AuthChangeEvent::initialSession, AuthChangeEvent::signedIn,
                                                  AuthChangeEvent::tokenRefreshed}));
    EXPECT_EQ(decodeJsonBytes<AuthSession>(*storage.peek(auth.storageKey())).accessToken, u"a2"_s);
}

TEST_F(AuthFixture, FailedBackgroundRefreshKeepsSessionUntilARefusal) {
    AuthEventStream stream = auth.events();
    signIn(u"a1"_s, 60);  // due at once
    queued(stream);
    transport.clear();

    transport.enqueueFailure(TransportError::timedOut());
    clock.advance(30s);
    drain();
    EXPECT_EQ(transport.requests().size(), 1);
    EXPECT_EQ(auth.accessToken(), u"a1"_s) << "a network failure keeps the session";
    EXPECT_TRUE(queued(stream).empty());

    transport.enqueue(400, R"({"error":"invalid_grant","error_description":"Invalid Refresh Token: Already Used"})");
    clock.advance(30s);
    drain();
    EXPECT_EQ(transport.requests().size(), 2);
    EXPECT_FALSE(auth.currentSession());
    EXPECT_FALSE(storage.peek(auth.storageKey()));
    const auto events = queued(stream);
    ASSERT_EQ(kinds(events), std::vector{AuthChangeEvent::signedOut});
    EXPECT_FALSE(events[0].session);

    clock.advance(120s);  // the loop has stopped: nothing more is sent
    drain();
    EXPECT_EQ(transport.requests().size(), 2);
}

// Holds every request until released, so two callers can overlap.
class HeldTransport final : public HttpTransport {
public:
    RecordingTransport inner;
    detail::StreamNotifier gate;
    int waiting = 0;
    QCoro::Task<HttpResponse> send(HttpRequest request, CancellationToken cancel) override {
        ++waiting;
        co_await qCoro(&gate, &detail::StreamNotifier::changed);
        --waiting;
        co_return co_await inner.send(std::move(request), cancel);
    }
    std::unique_ptr<HttpStream> openStream(HttpRequest request, CancellationToken cancel) override {
        return inner.openStream(std::move(request), cancel);
    }
};

QCoro::Task<void> collect(QCoro::Task<AuthSession> task, std::vector<QString>* tokens) {
    tokens->push_back((co_await std::move(task)).accessToken);
}

TEST(AuthRefreshTest, OverlappingRefreshesShareOneRequest) {
    TestClock clock;
    HeldTransport transport;
    InMemorySessionStorage storage;
    AuthClient auth{BackendConfig{QUrl(u"https://project.example.co"_s), kAnon}, transport, storage, clock};
    auto signingIn = auth.signInWithPassword(u"ada@example.com"_s, u"pw"_s);
    transport.inner.enqueue(200, sessionReply(u"a1"_s, u"r1"_s));
    drain();
    emit transport.gate.changed();
    run(std::move(signingIn));

    transport.inner.clear();
    transport.inner.enqueue(200, sessionReply(u"a2"_s, u"r2"_s));
    transport.inner.enqueue(200, sessionReply(u"a3"_s, u"r3"_s));
    std::vector<QString> tokens;
    collect(auth.refreshSession(), &tokens);
    collect(auth.refreshSession(), &tokens);
    collect(auth.refreshSession(), &tokens);
    drain();
    EXPECT_EQ(transport.waiting, 1);
    emit transport.gate.changed();
    drain();
    EXPECT_EQ(transport.inner.requests().size(), 1);
    EXPECT_EQ(tokens, (std::vector{u"a2"_s, u"a2"_s, u"a2"_s}));
    EXPECT_EQ(auth.accessToken(), u"a2"_s);
}

TEST_F(AuthFixture, SignOutWithAnExpiredTokenRefreshesItFirst) {
    struct Case {
        const char* name;
        std::function<void(RecordingTransport&)> refreshReply;
        QStringList paths;  // the requests sent, in order
        QByteArray logoutBearer;
        bool throws;
    };
    const std::vector<Case> cases{
        {"refreshed, then logged out with the new token",
         [](auto& t) {
             t.enqueue(200, sessionReply(u"a2"_s, u"r2"_s));
             t.enqueue(204, {});
         },
         {u"/auth/v1/token"_s, u"/auth/v1/logout"_s}, "Bearer a2", false},
        {"the refresh refused: the session is gone on both sides",
         [](auto& t) { t.enqueue(400, R"({"error":"invalid_grant","error_description":"Invalid Refresh Token"})"); },
         {u"/auth/v1/token"_s}, {}, false},
        {"offline: an expired token cannot log out, and that is reported",
         [](auto& t) { t.enqueueFailure(TransportError(TransportError::Kind::other, u"Host unreachable"_s)); },
         {u"/auth/v1/token"_s}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signIn(u"a1"_s, 3600);
        AuthEventStream stream = auth.events();
        queued(stream);
        clock.set(clock.now().addSecs(7200));  // asleep through the refresh ticks
        transport.clear();
        c.refreshReply(transport);
        EXPECT_EQ(signOutFails(), c.throws);
        QStringList paths;
        for (const HttpRequest& r : transport.requests()) paths << r.url.path();
        EXPECT_EQ(paths, c.paths);
        if (!c.logoutBearer.isEmpty()) {
            EXPECT_EQ(transport.last().header("Authorization"), c.logoutBearer);
        }
        EXPECT_FALSE(auth.currentSession());
        const auto events = kinds(queued(stream));
        EXPECT_EQ(std::count(events.begin(), events.end(), AuthChangeEvent::signedOut), 1);
    }
}

TEST_F(AuthFixture, SignOutEndsTheLocalSessionWhateverTheServiceSays) {
    struct Case {
        const char* name;
        std::function<void(RecordingTransport&)> reply;
        bool throws;
    };
    const std::vector<Case> cases{
        {"accepted", [](auto& t) { t.enqueue(204, {}); }, false},
        {"session already gone", [](auto& t) { t.enqueue(404, R"({"msg":"Session not found"})"); }, false},
        {"offline", [](auto& t) { t.enqueueFailure(TransportError(TransportError::Kind::other, u"Host unreachable"_s)); }, true},
        {"service error", [](auto& t) { t.enqueue(500, "boom"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signIn();
        AuthEventStream stream = auth.events();
        queued(stream);
        c.reply(transport);
        EXPECT_EQ(signOutFails(), c.throws);
        EXPECT_FALSE(auth.currentSession());
        EXPECT_FALSE(storage.peek(auth.storageKey()));
        EXPECT_EQ(auth.accessToken(), kAnon);
        EXPECT_EQ(kinds(queued(stream)), std::vector{AuthChangeEvent::signedOut});
    }
}

TEST_F(AuthFixture, GoogleSignInByPkce) {
    QUrl authorize;
    transport.enqueue(200, sessionReply(u"g1"_s, u"gr1"_s));
    const AuthSession session = run(auth.signInWithOAuth(u"google"_s, AuthClient::defaultRedirect, [&](QUrl url) -> QCoro::Task<QUrl> {
        authorize = url;
        co_return QUrl(u"velmora://auth-callback?code=the-code"_s);
    }));
    EXPECT_EQ(session.accessToken, u"g1"_s);

    EXPECT_EQ(authorize.scheme(), u"https"_s);
    EXPECT_EQ(authorize.path(), u"/auth/v1/authorize"_s);
    const QUrlQuery query(authorize);
    EXPECT_EQ(query.queryItemValue(u"provider"_s), u"google"_s);
    EXPECT_EQ(query.queryItemValue(u"redirect_to"_s, QUrl::FullyDecoded), u"velmora://auth-callback"_s);
    EXPECT_EQ(query.queryItemValue(u"code_challenge_method"_s), u"s256"_s);
    EXPECT_TRUE(authorize.query(QUrl::FullyEncoded).contains(u"redirect_to=velmora%3A%2F%2Fauth-callback"_s));

    ASSERT_EQ(transport.requests().size(), 1);
    const HttpRequest& exchange = transport.requests()[0];
    EXPECT_EQ(exchange.url.path(), u"/auth/v1/token"_s);
    EXPECT_EQ(exchange.url.query(), u"grant_type=pkce"_s);
    const QJsonObject body = bodyOf(exchange);
    EXPECT_EQ(body.value("auth_code"_L1).toString(), u"the-code"_s);
    const QString verifier = body.value("code_verifier"_L1).toString();
    EXPECT_GE(verifier.size(), 43);
    EXPECT_EQ(pkceChallenge(verifier), query.queryItemValue(u"code_challenge"_s));

    // The verifier is spent: the same code cannot be exchanged twice.
    EXPECT_THROW(run(auth.exchangeCodeForSession(u"the-code"_s)), AuthError);
}

TEST_F(AuthFixture, OAuthCallbacksThatCarryNoCode) {
    struct Case {
        QString callback;
        QString message;
        QString code;
    };
    const std::vector<Case> cases{
        {u"velmora://auth-callback?error=access_denied&error_description=The+user+said+no"_s, u"The user said no"_s, u"access_denied"_s},
        {u"velmora://auth-callback#error=server_error&error_code=bad_oauth_state&error_description=State%20expired"_s,
         u"State expired"_s, u"bad_oauth_state"_s},
        {u"velmora://auth-callback"_s, u"The sign-in reply carried no authorization code."_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callback.toStdString());
        auth.startOAuthSignIn(u"google"_s);
        try {
            run(auth.sessionFromUrl(QUrl(c.callback)));
            FAIL() << "expected an error";
        } catch (const AuthError& e) {
            EXPECT_EQ(e.kind(), AuthError::Kind::callback);
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.errorCode(), c.code);
        }
    }
    EXPECT_TRUE(transport.requests().isEmpty());
}

TEST(PkceTest, ChallengeIsTheUnpaddedBase64UrlOfTheSha256) {
    // The example pair of the PKCE standard's appendix.
    EXPECT_EQ(pkceChallenge(u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"_s), u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_s);
    const PkceCodes a = makePkceCodes();
    const PkceCodes b = makePkceCodes();
    EXPECT_NE(a.verifier, b.verifier);
    EXPECT_EQ(a.verifier.size(), 86);
    EXPECT_EQ(pkceChallenge(a.verifier), a.challenge);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// One backend client on the test clock, its session kept in memory.
struct SupabaseClientAuthTest : ::testing::Test {
    TestClock clock;
    ScopedClock scoped{clock};
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    SupabaseClient client{BackendConfig{QUrl(u"https://project.example.co"_s), kAnon}, transport};

    SupabaseClientAuthTest() { client.setSessionStorage(std::make_shared<InMemorySessionStorage>()); }
    void signIn(const QString& access, int expiresIn = 3600) {
        transport->enqueue(200, sessionReply(access, u"r-"_s + access, expiresIn));
        run(client.auth().signInWithPassword(u"ada@example.com"_s, u"pw"_s));
    }
};

TEST_F(SupabaseClientAuthTest, RequestsAndRealtimeCarryTheSessionToken) {
    RealtimeClient& realtime = client.realtime();
    EXPECT_EQ(client.bearerToken(), kAnon);

    signIn(u"a1"_s, 60);
    HttpRequest request;
    client.authorize(request);
    EXPECT_EQ(request.header("Authorization"), "Bearer a1");
    EXPECT_EQ(request.header("apikey"), kAnon.toUtf8());
    EXPECT_EQ(realtime.accessToken(), u"a1"_s);

    transport->enqueue(200, sessionReply(u"a2"_s, u"r2"_s));
    clock.advance(30s);  // the background refresh
    drain();
    EXPECT_EQ(client.bearerToken(), u"a2"_s);
    EXPECT_EQ(realtime.accessToken(), u"a2"_s);

    // Asked for a token that is due (the computer slept through the ticks): a refresh starts.
    clock.set(clock.now().addSecs(3600));
    transport->enqueue(200, sessionReply(u"a3"_s, u"r3"_s));
    transport->clear();
    client.bearerToken();
    drain();
    ASSERT_EQ(transport->requests().size(), 1);
    EXPECT_EQ(transport->requests()[0].url.query(), u"grant_type=refresh_token"_s);
    EXPECT_EQ(client.bearerToken(), u"a3"_s);

    transport->enqueue(204, {});
    run(client.auth().signOut());
    EXPECT_EQ(client.bearerToken(), kAnon);
    EXPECT_EQ(realtime.accessToken(), kAnon);
}

// The computer slept through the refresh ticks: every kind of request waits for the refresh
// and goes out with the new token instead of being refused with "JWT expired".
TEST_F(SupabaseClientAuthTest, RequestsWithAnExpiredSessionWaitForTheRefresh) {
    signIn(u"a0"_s);

    struct Case {
        const char* name;
        std::function<void()> send;
    };
    const std::vector<Case> cases{
        {"table read", [&] { run(client.from(u"tasks"_s).select().execute()); }},
        {"procedure", [&] { run(client.rpc(u"workspace_tasks"_s).execute()); }},
        {"storage", [&] { run(client.storage().from(u"attachments"_s).download(u"a/b.pdf"_s)); }},
        {"edge function", [&] { run(client.functions().invoke(u"send-email"_s, "{}")); }},
        {"streamed edge function",
         [&] {
             transport->enqueueStream({200, {}, {"data: 1\n"}, {}});
             auto stream = client.functions().stream(u"ai-chat"_s, "{}", 30s);
             run(stream->nextLine());
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fresh = u"a"_s + QString::number(++n);
        clock.set(clock.now().addSecs(7200));
        transport->clear();
        transport->enqueue(200, sessionReply(fresh, u"r"_s + QString::number(n)));
        c.send();
        ASSERT_EQ(transport->requests().size(), 2);
        EXPECT_EQ(transport->requests()[0].url.path(), u"/auth/v1/token"_s);
        EXPECT_EQ(transport->requests()[1].header("Authorization"), "Bearer " + fresh.toUtf8());
    }
}

TEST_F(SupabaseClientAuthTest, RealtimeJoinWithAnExpiredSessionWaitsForTheRefresh) {
    QPointer<test::FakeSocket> socket;
    client.setRealtimeSocketFactory([&] {
        auto made = std::make_unique<test::FakeSocket>();
        socket = made.get();
        return made;
    });
    signIn(u"a1"_s);

    clock.set(clock.now().addSecs(7200));
    transport->clear();
    transport->enqueue(200, sessionReply(u"a2"_s, u"r2"_s));
    RealtimeChannel* channel = client.realtime().channel(u"velmora:workspace"_s);
    auto subscribing = test::start(channel->subscribe());
    ASSERT_TRUE(socket);
    socket->serverOpens();
    drain();
    ASSERT_EQ(transport->requests().size(), 1);
    EXPECT_EQ(transport->requests()[0].url.path(), u"/auth/v1/token"_s);
    const auto joins = socket->sentWith(u"phx_join"_s);
    ASSERT_EQ(joins.size(), 1);
    EXPECT_EQ(joins[0].payload.value("access_token"_L1).toString(), u"a2"_s);
    socket->serverSends({joins[0].joinRef, joins[0].ref, joins[0].topic, u"phx_reply"_s,
                         QJsonObject{{u"status"_s, u"ok"_s}, {u"response"_s, QJsonObject{}}}});
    drain();
    EXPECT_TRUE(subscribing->done);
}

}  // namespace
}  // namespace velmora
