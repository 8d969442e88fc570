#include "platform/loopback_redirect.h"
#include "platform/web_sign_in_session.h"
#include "run_until.h"

#include <QTcpSocket>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace velmora {
namespace {

using Outcome = WebSignInResult::Outcome;
using namespace std::chrono_literals;

const QUrl kAuthorize(QStringLiteral("http://127.0.0.1:54321/auth/v1/authorize?provider=google"));

struct Fixture {
    TestClock clock;
    QList<QUrl> opened;
    bool browserWorks = true;
    WebSignInSession session{clock, [this](const QUrl& url) {
                                 opened.append(url);
                                 return browserWorks;
                             }};
};

TEST(WebSignInSession, EndsByCallbackCancelTimeoutOrMissingBrowser) {
    struct Case {
        const char* name;
        bool browserWorks;
        std::function<void(Fixture&)> act;
        Outcome outcome;
        QUrl callback;
    };
    const QUrl callback(QStringLiteral("velmora://auth-callback?code=xyz"));
    const std::vector<Case> cases{
        {"redirect arrives", true, [&](Fixture& f) { EXPECT_TRUE(f.session.handleUrl(callback)); }, Outcome::completed, callback},
        {"other links are not taken",
         true,
         [&](Fixture& f) {
             EXPECT_FALSE(f.session.handleUrl(QUrl(QStringLiteral("velmora://task/ABC"))));
             EXPECT_FALSE(f.session.handleUrl(QUrl(QStringLiteral("other://auth-callback?code=1"))));
             f.session.cancel();
         },
         Outcome::cancelled, {}},
        {"user gives up", true, [](Fixture& f) { f.session.cancel(); }, Outcome::cancelled, {}},
        {"abandoned past the timeout", true, [](Fixture& f) { f.clock.advance(10min); }, Outcome::cancelled, {}},
        {"no browser", false, [](Fixture&) {}, Outcome::cancelled, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.browserWorks = c.browserWorks;
        auto task = f.session.start(kAuthorize);
        EXPECT_EQ(f.opened, QList<QUrl>{kAuthorize});
        c.act(f);
        const WebSignInResult result = QCoro::waitFor(std::move(task));
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.callback, c.callback);
        EXPECT_FALSE(f.session.isWaiting());
        EXPECT_FALSE(f.session.handleUrl(callback));  // nobody waits any more
    }
}

TEST(WebSignInSession, ANewSignInCancelsTheOneWaitingAndKeepsItsOwnTimeout) {
    Fixture f;
    auto first = f.session.start(kAuthorize, WebSignInSession::defaultCallback, 5min);
    f.clock.advance(4min);
    auto second = f.session.start(kAuthorize, WebSignInSession::defaultCallback, 5min);
    EXPECT_EQ(QCoro::waitFor(std::move(first)).outcome, Outcome::cancelled);
    f.clock.advance(2min);  // past the first one's deadline, not the second's
    EXPECT_TRUE(f.session.isWaiting());
    EXPECT_TRUE(f.session.handleUrl(QUrl(QStringLiteral("velmora://auth-callback#code=1"))));
    EXPECT_EQ(QCoro::waitFor(std::move(second)).outcome, Outcome::completed);
}

TEST(LoopbackRedirect, HandsOnTheRedirectAndAnswersNothingElse) {
    LoopbackRedirect listener;
    ASSERT_TRUE(listener.listen());
    const QUrl base = listener.redirectUrl();
    EXPECT_EQ(base.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(base.path(), QStringLiteral("/auth-callback"));
    QList<QUrl> redirects;
    QObject::connect(&listener, &LoopbackRedirect::redirected, [&](const QUrl& url) { redirects.append(url); });

    struct Case {
        const char* name;
        QByteArray request;
        QByteArray status;
        bool redirects;
    };
    const std::vector<Case> cases{
        {"another path", "GET /favicon.ico HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404", false},
        {"not a GET", "POST /auth-callback?code=1 HTTP/1.1\r\n\r\n", "HTTP/1.1 404", false},
        {"the redirect", "GET /auth-callback?code=abc%2Fd&state=s HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        redirects.clear();
        QTcpSocket browser;
        browser.connectToHost(base.host(), quint16(base.port()));
        ASSERT_TRUE(browser.waitForConnected(5000));
        browser.write(c.request);
        QByteArray reply;
        ASSERT_TRUE(test::runUntil([&] {
            reply += browser.readAll();
            return browser.state() == QAbstractSocket::UnconnectedState || reply.contains("</html>") || reply.contains("</title>");
        }));
        EXPECT_TRUE(reply.startsWith(c.status)) << reply.left(40).constData();
        EXPECT_EQ(redirects.size(), c.redirects ? 1 : 0);
    }
    ASSERT_EQ(redirects.size(), 1);
    QUrl expected = base;
    expected.setQuery(QStringLiteral("code=abc%2Fd&state=s"));
    EXPECT_EQ(redirects[0], expected);

    // A waiting browser sign-in takes the loopback redirect as its callback.
    Fixture f;
    auto task = f.session.start(kAuthorize, base);
    EXPECT_TRUE(f.session.handleUrl(expected));
    EXPECT_EQ(QCoro::waitFor(std::move(task)).callback, expected);
}

}  // namespace
}  // namespace velmora
