#include "foundation/async.h"
#include "foundation/clock.h"
#include "support/async_runner.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <stdexcept>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

TEST(CancellationToken, CopiesShareStateAndCallbacksRunOnce) {
    CancellationToken token;
    const CancellationToken copy = token;
    std::vector<int> calls;
    auto first = token.onCancel([&] { calls.push_back(1); });
    auto dropped = token.onCancel([&] { calls.push_back(2); });
    auto third = copy.onCancel([&] { calls.push_back(3); });
    dropped.reset();

    EXPECT_FALSE(copy.isCancelled());
    EXPECT_NO_THROW(copy.throwIfCancelled());
    copy.cancel();
    token.cancel();
    EXPECT_TRUE(token.isCancelled());
    EXPECT_THROW(token.throwIfCancelled(), CancelledError);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));

    // Registering on a cancelled token runs the callback at once.
    auto late = token.onCancel([&] { calls.push_back(4); });
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 4}));
}

TEST(CancellationToken, ChildFollowsParentButNotTheOtherWay) {
    CancellationToken parent;
    auto child = parent.child();
    auto grandchild = child.child();
    auto sibling = parent.child();

    child.cancel();
    EXPECT_TRUE(grandchild.isCancelled());
    EXPECT_FALSE(parent.isCancelled());
    EXPECT_FALSE(sibling.isCancelled());

    parent.cancel();
    EXPECT_TRUE(sibling.isCancelled());
    // A child made from a cancelled token starts cancelled.
    EXPECT_TRUE(parent.child().isCancelled());
}

// A loopback HTTP server that answers at once or never.
class TestServer {
public:
    explicit TestServer(bool answers) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this, answers] {
            while (auto* socket = server_.nextPendingConnection()) {
                sockets_.push_back(socket);
                if (answers) {
                    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                        socket->readAll();
                        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                        socket->flush();
                    });
                }
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server_.serverPort())); }

private:
    QTcpServer server_;
    std::vector<QTcpSocket*> sockets_;
};

TEST(AwaitReply, CancellationAbortsTheReplyAndNeverHandsBackItsResult) {
    enum class Cancel { never, before, whileWaiting };
    struct Case {
        const char* name;
        bool serverAnswers;
        Cancel cancel;
        bool expectCancelled;
    };
    const Case cases[] = {
        {"answered", true, Cancel::never, false},
        {"cancelled before the await", true, Cancel::before, true},
        {"cancelled while waiting on a silent server", false, Cancel::whileWaiting, true},
    };
    QNetworkAccessManager network;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer server(c.serverAnswers);
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(server.url())));
        CancellationToken token;
        if (c.cancel == Cancel::before) {
            token.cancel();
        }
        QByteArray applied;
        bool cancelled = false;
        bool finished = false;
        auto body = [&]() -> QCoro::Task<void> {
            try {
                auto* done = co_await awaitReply(reply.get(), token);
                applied = done->readAll();
            } catch (const CancelledError&) {
                cancelled = true;
            }
            finished = true;
        };
        auto task = body();
        if (c.cancel == Cancel::whileWaiting) {
            // Let the request reach the server, which never answers.
            for (int i = 0; i < 20 && !finished; ++i) {
                test::drain();
            }
            ASSERT_FALSE(finished);
            token.cancel();
        }
        QCoro::waitFor(task);
        EXPECT_EQ(cancelled, c.expectCancelled);
        if (c.expectCancelled) {
            EXPECT_TRUE(applied.isEmpty());
            EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
        } else {
            EXPECT_EQ(applied, "ok");
        }
    }
}

struct Child {
    std::chrono::milliseconds nap;
    bool fails;
};

QCoro::Task<void> child(TestClock& clock, Child spec, int index, std::vector<int>& completed, CancellationToken token) {
    co_await clock.sleepFor(spec.nap, token);
    if (spec.fails) {
        throw std::runtime_error("child " + std::to_string(index) + " failed");
    }
    completed.push_back(index);
}

TEST(RunConcurrently, FirstFailureCancelsSiblingsAndIsRethrown) {
    enum class Outcome { success, failure, cancelled };
    struct Case {
        const char* name;
        std::vector<Child> children;
        bool cancelParent;
        Outcome expected;
        std::vector<int> expectCompleted;
        const char* expectMessage;
    };
    const std::vector<Case> cases = {
        {"all succeed, in parallel", {{30ms, false}, {10ms, false}, {20ms, false}}, false, Outcome::success, {1, 2, 0}, ""},
        {"first failure wins and stops the slower siblings",
         {{100ms, false}, {50ms, true}, {10ms, false}, {60ms, true}},
         false,
         Outcome::failure,
         {2},
         "child 1 failed"},
        {"cancelling the parent cancels every child", {{100ms, false}, {100ms, false}}, true, Outcome::cancelled, {}, ""},
        {"no children", {}, false, Outcome::success, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestClock clock;
        CancellationToken parent;
        std::vector<int> completed;
        std::vector<CancellableTask> children;
        for (size_t i = 0; i < c.children.size(); ++i) {
            children.push_back([&clock, &completed, spec = c.children[i], i](CancellationToken token) {
                return child(clock, spec, int(i), completed, token);
            });
        }
        std::optional<Outcome> outcome;
        std::string message;
        auto body = [&]() -> QCoro::Task<void> {
            try {
                co_await runConcurrently(std::move(children), parent);
                outcome = Outcome::success;
            } catch (const CancelledError&) {
                outcome = Outcome::cancelled;
            } catch (const std::exception& e) {
                outcome = Outcome::failure;
                message = e.what();
            }
        };
        auto task = body();
        if (c.cancelParent) {
            clock.advance(10ms);
            parent.cancel();
        } else {
            clock.advance(55ms);
        }
        test::drain();  // cancelled sleepers resume from the event loop
        clock.advance(200ms);
        test::drain();
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(*outcome, c.expected);
        EXPECT_EQ(completed, c.expectCompleted);
        EXPECT_EQ(message, c.expectMessage);
        EXPECT_EQ(clock.sleeperCount(), 0);
    }
}

TEST(RunSideBySide, TheFirstChildsFailureWinsWhicheverFailsFirst) {
    struct Case {
        const char* name;
        Child first;
        Child second;
        const char* expectMessage;  // empty: success
        std::vector<int> expectCompleted;
    };
    const std::vector<Case> cases = {
        {"both succeed, at once", {30ms, false}, {20ms, false}, "", {1, 0}},
        {"the second fails first, the first later: the first's failure", {60ms, true}, {10ms, true}, "child 0 failed", {}},
        {"the first fails: the second is cancelled", {10ms, true}, {100ms, false}, "child 0 failed", {}},
        {"only the second fails", {10ms, false}, {20ms, true}, "child 1 failed", {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestClock clock;
        std::vector<int> completed;
        std::optional<std::string> message;
        CancellableTask first = [&](CancellationToken t) { return child(clock, c.first, 0, completed, t); };
        CancellableTask second = [&](CancellationToken t) { return child(clock, c.second, 1, completed, t); };
        auto body = [&]() -> QCoro::Task<void> {
            try {
                co_await runSideBySide(std::move(first), std::move(second));
                message = "";
            } catch (const std::exception& e) {
                message = e.what();
            }
        };
        auto task = body();
        clock.advance(15ms);
        test::drain();  // a cancelled sleeper resumes from the event loop
        clock.advance(200ms);
        test::drain();
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(*message, c.expectMessage);
        EXPECT_EQ(completed, c.expectCompleted);
        EXPECT_EQ(clock.sleeperCount(), 0);
    }
}

TEST(KeyedTask, KeyChangeCancelsThePreviousRunSoItNeverApplies) {
    TestClock clock;
    QStringList applied;
    int starts = 0;
    auto load = [&](QString key) {
        return [&clock, &applied, &starts, key](CancellationToken token) -> QCoro::Task<void> {
            ++starts;
            co_await clock.sleepFor(100ms);  // not given the token: the check after the await must catch it
            token.throwIfCancelled();
            applied.append(key);
        };
    };
    KeyedTask keyed;
    keyed.start(QStringLiteral("a"), load("a"));
    clock.advance(40ms);
    keyed.start(QStringLiteral("a"), load("a"));  // same key while running: nothing
    EXPECT_EQ(starts, 1);
    keyed.start(QStringLiteral("b"), load("b"));
    EXPECT_EQ(starts, 2);
    EXPECT_TRUE(keyed.isRunning());
    clock.advance(200ms);
    EXPECT_EQ(applied, QStringList{QStringLiteral("b")});
    EXPECT_FALSE(keyed.isRunning());

    keyed.start(QStringLiteral("b"), load("b"));  // unchanged key after the run: still nothing
    EXPECT_EQ(starts, 2);
    keyed.cancel();  // e.g. the view went away: the next start runs again
    EXPECT_FALSE(keyed.key().has_value());
    keyed.start(QStringLiteral("b"), load("b"));
    EXPECT_EQ(starts, 3);
    {
        KeyedTask scoped;
        scoped.start(QUuid(), load("destroyed"));
    }
    clock.advance(200ms);
    EXPECT_EQ(applied, (QStringList{QStringLiteral("b"), QStringLiteral("b")}));
}

TEST(KeyedTask, FailingBodyDoesNotBreakLaterRuns) {
    KeyedTask keyed;
    int runs = 0;
    keyed.start(1, [&](CancellationToken) -> QCoro::Task<void> {
        ++runs;
        throw std::runtime_error("load failed");
        co_return;
    });
    EXPECT_FALSE(keyed.isRunning());
    keyed.start(2, [&](CancellationToken) -> QCoro::Task<void> {
        ++runs;
        co_return;
    });
    EXPECT_EQ(runs, 2);
}

TEST(MainThread, TellsTheMainThreadFromOthers) {
    EXPECT_TRUE(isMainThread());
    bool onWorker = true;
    auto* worker = QThread::create([&] { onWorker = isMainThread(); });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_FALSE(onWorker);
}

}  // namespace
