#include <QJsonDocument>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "backend/session_storage.h"
#include "backend/testing/recording_transport.h"
#include "bridge/app_group.h"
#include "bridge/widget_bridge.h"
#include "bridge/widget_write_back.h"
#include "foundation/clock.h"
#include "foundation/files.h"
#include "support/async_runner.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using Outcome = WidgetWriteBack::Outcome;
using Kind = WidgetBridge::PendingAction::Kind;

const QUuid task(u"8f3c2a1e-0000-4000-8000-00000000abcd"_s);

class WidgetWriteBackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        AppPaths::setRoot(root.path());
    }
    void TearDown() override { AppPaths::setRoot({}); }

    void storeCredentials(int secondsLeft, QString url = u"https://project.example"_s) {
        test::run(bridge.write({url, u"anon-key"_s, u"token-1"_s, clock.now().addSecs(secondsLeft), QUuid::createUuid()}));
    }
    Outcome setDone(bool done) { return test::run(WidgetWriteBack::setDone(done, task, bridge, transport)); }
    WidgetBridge::PendingAction onlyAction() const {
        const auto queue = WidgetBridge::pendingActions();
        EXPECT_EQ(queue.size(), 1);
        return queue.value(0);
    }

    QTemporaryDir root;
    TestClock clock{QDateTime(QDate(2025, 3, 4), QTime(9, 30), Qt::UTC).addMSecs(420)};
    ScopedClock scopedClock{clock};
    InMemorySessionStorage storage;
    WidgetBridge bridge{storage};
    RecordingTransport transport;
};

TEST_F(WidgetWriteBackTest, WritesThePatchAndRecordsItAsWritten) {
    storeCredentials(3600);
    transport.enqueue(204, {});
    EXPECT_EQ(setDone(true), Outcome::written);

    ASSERT_EQ(transport.requests().size(), 1);
    const HttpRequest& sent = transport.last();
    EXPECT_EQ(sent.method, "PATCH");
    EXPECT_EQ(sent.url.toString(), u"https://project.example/rest/v1/tasks?id=eq.8F3C2A1E-0000-4000-8000-00000000ABCD"_s);
    EXPECT_EQ(sent.header("apikey"), "anon-key");
    EXPECT_EQ(sent.header("Authorization"), "Bearer token-1");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.header("Prefer"), "return=minimal");
    EXPECT_EQ(sent.timeout, std::chrono::seconds(10));
    EXPECT_EQ(QJsonDocument::fromJson(sent.body).object(),
              (QJsonObject{{u"status"_s, u"done"_s}, {u"completed_at"_s, u"2025-03-04T09:30:00Z"_s}}));

    const auto action = onlyAction();
    EXPECT_EQ(action.kind, Kind::complete);
    EXPECT_EQ(action.taskId, task);
    EXPECT_TRUE(action.wasWritten);
}

TEST_F(WidgetWriteBackTest, ReopenSendsOnlyTheStatusAndReplacesTheEarlierAction) {
    storeCredentials(3600);
    transport.enqueue(204, {});
    transport.enqueue(204, {});
    setDone(true);
    EXPECT_EQ(setDone(false), Outcome::written);
    EXPECT_EQ(QJsonDocument::fromJson(transport.last().body).object(), (QJsonObject{{u"status"_s, u"todo"_s}}));
    EXPECT_EQ(onlyAction().kind, Kind::reopen);
}

TEST_F(WidgetWriteBackTest, QueuesWhenItCannotWrite) {
    struct Case {
        const char* name;
        std::optional<int> secondsLeft;  // none: no credentials at all
        QString url;
        std::function<void(RecordingTransport&)> answer;
        int sent;
    };
    const QString good = u"https://project.example"_s;
    const std::vector<Case> cases{
        {"no credentials", std::nullopt, good, {}, 0},
        {"expiring in 30 s", 30, good, {}, 0},
        {"expiring in exactly a minute", 60, good, {}, 0},
        {"refused token", 3600, good, [](RecordingTransport& t) { t.enqueue(401, R"({"message":"JWT expired"})"); }, 1},
        {"server error", 3600, good, [](RecordingTransport& t) { t.enqueue(500, {}); }, 1},
        {"timed out", 3600, good, [](RecordingTransport& t) { t.enqueueFailure(TransportError::timedOut()); }, 1},
        {"no address", 3600, u"not an address"_s, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::run(bridge.clearCredentials());
        QFile::remove(*AppGroup::url(AppGroup::File::pending));
        transport.clear();
        if (c.secondsLeft) storeCredentials(*c.secondsLeft, c.url);
        if (c.answer) c.answer(transport);
        EXPECT_EQ(setDone(true), Outcome::queued);
        EXPECT_EQ(transport.requests().size(), c.sent);
        const auto action = onlyAction();
        EXPECT_EQ(action.kind, Kind::complete);
        EXPECT_FALSE(action.wasWritten);
        EXPECT_EQ(action.at.toSecsSinceEpoch(), clock.now().toSecsSinceEpoch());
    }
}

}  // namespace
}  // namespace velmora
