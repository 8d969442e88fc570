#include <gtest/gtest.h>

#include <QJsonDocument>

#include "backend/backend_errors.h"
#include "backend/functions_invoker.h"
#include "backend_test_support.h"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

struct Reminder {
    QDateTime at;
    std::optional<QString> note;
    static Reminder fromJson(const JsonIn& in) {
        return {in.required<QDateTime>("at"_L1), in.optional<QString>("note"_L1)};
    }
    void toJson(JsonOut& out) const {
        out.write("at"_L1, at);
        out.writeOrNull("note"_L1, note);
    }
};

TEST(FunctionsInvoker, SendsWholeSecondDatesAndDecodesReplies) {
    test::RecordingClient rc;
    FunctionsInvoker invoker(rc.client);
    const QDateTime at(QDate(2025, 3, 1), QTime(9, 30, 0, 250), Qt::UTC);

    rc.transport->enqueue(200, R"({"at":"2025-03-01T09:30:00.250+00:00","note":"n"})");
    const Reminder reply = test::run(invoker.invokeEdgeFunctionDecoding<Reminder>(u"smart-schedule"_s, Reminder{at, {}}));

    const HttpRequest& sent = rc.transport->last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url.toString(), u"https://project.example.co/functions/v1/smart-schedule");
    EXPECT_EQ(sent.body, R"({"at":"2025-03-01T09:30:00Z","note":null})");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.header("apikey"), test::kAnonKey.toUtf8());
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + test::kAnonKey.toUtf8());
    EXPECT_EQ(sent.timeout, 150s);
    EXPECT_EQ(reply.at, at);
    EXPECT_EQ(reply.note, u"n"_s);

    rc.transport->enqueue(200, R"({"at":"2025-03-01T09:30:00"})");
    EXPECT_EQ(test::run(invoker.invokeEdgeFunctionDecoding<Reminder>(u"f"_s, QJsonObject{})).at,
              QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC));
}

TEST(FunctionsInvoker, FailuresArriveAsAppError) {
    struct Case {
        const char* name;
        std::function<void(RecordingTransport&)> arrange;
        bool decoding;  // invokeEdgeFunctionDecoding instead of invokeEdgeFunction
        std::optional<AppError::Kind> kind;  // none: succeeds
        QString message;
    };
    const std::vector<Case> cases = {
        {"empty success body, reply ignored", [](auto& t) { t.enqueue(200, {}); }, false, std::nullopt, {}},
        {"empty success body, reply wanted", [](auto& t) { t.enqueue(200, {}); }, true, AppError::Kind::decoding, {}},
        {"400 with an error text", [](auto& t) { t.enqueue(400, R"({"error":"Not connected"})"); }, false,
         AppError::Kind::server, u"Not connected"_s},
        {"500 with a message and an error", [](auto& t) { t.enqueue(500, R"({"error":"E","message":"Later"})"); }, true,
         AppError::Kind::server, u"Later"_s},
        {"timed out", [](auto& t) { t.enqueueFailure(TransportError::timedOut()); }, false, AppError::Kind::network, {}},
        {"cancelled", [](auto& t) { t.enqueueFailure(TransportError::cancelled()); }, true, AppError::Kind::cancelled, {}},
        {"relay", [](auto& t) { t.enqueue(502, "{}", {{"x-relay-error", "true"}}); }, false, AppError::Kind::unknown, {}},
        {"reply of the wrong shape", [](auto& t) { t.enqueue(200, R"({"at":"01/03/2025"})"); }, true, AppError::Kind::decoding, {}},
    };
    test::RecordingClient rc;
    FunctionsInvoker invoker(rc.client);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*rc.transport);
        try {
            if (c.decoding) test::run(invoker.invokeEdgeFunctionDecoding<Reminder>(u"f"_s, QJsonObject{}));
            else test::run(invoker.invokeEdgeFunction(u"f"_s, QJsonObject{}));
            EXPECT_FALSE(c.kind) << "succeeded";
        } catch (const AppError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            if (!c.message.isEmpty()) {
                EXPECT_EQ(e.userMessage(), c.message);
            }
        }
    }
}

TEST(FunctionsInvoker, MeetingInvokingGivesGenericJson) {
    test::RecordingClient rc;
    FunctionsInvoker invoker(rc.client);
    MeetingFunctionInvoking& meetings = invoker;
    rc.transport->enqueue(200, R"({"slots":[1,2]})");
    const JSONValue reply = test::run(meetings.invoke(u"book-meeting"_s, QJsonObject{{"action", "find"}}));
    EXPECT_EQ(reply, JSONValue::fromQt(QJsonDocument::fromJson(R"({"slots":[1,2]})").object()));
    EXPECT_EQ(rc.transport->last().body, R"({"action":"find"})");
}

QStringList readAll(FunctionLineStream& stream) {
    QStringList lines;
    while (auto line = test::run(stream.nextLine())) lines.append(*line);
    return lines;
}

TEST(FunctionLineStream, YieldsLinesAsTheyArrive) {
    test::RecordingClient rc;
    rc.transport->enqueueStream({200, {}, {"data: {\"delta\":\"He", "llo\"}\r\n\ndata: {\"do", "ne\":true}\n: ping\nda", "ta: tail"}, {}});
    auto stream = rc.client.functions().stream(u"ai-chat"_s, R"({"reply_id":"X"})", 30s);
    EXPECT_EQ(readAll(*stream), (QStringList{u"data: {\"delta\":\"Hello\"}"_s, u""_s, u"data: {\"done\":true}"_s,
                                             u": ping"_s, u"data: tail"_s}));
    const HttpRequest& sent = rc.transport->last();
    EXPECT_EQ(sent.url.path(), u"/functions/v1/ai-chat");
    EXPECT_EQ(sent.timeout, 30s);
    EXPECT_EQ(sent.header("Accept"), "text/event-stream");
}

TEST(FunctionLineStream, FailuresAndCancellation) {
    test::RecordingClient rc;
    rc.transport->enqueueStream({429, {}, {"{\"error\":", "\"Slow down\"}"}, {}});
    auto refused = rc.client.functions().stream(u"ai-chat"_s, "{}", 30s);
    try {
        test::run(refused->nextLine());
        ADD_FAILURE() << "no error";
    } catch (const FunctionsError& e) {
        EXPECT_EQ(e.status(), 429);
        EXPECT_EQ(e.body(), R"({"error":"Slow down"})");
    }

    rc.transport->enqueueStream({200, {}, {"data: 1\n"}, TransportError::timedOut()});
    auto idle = rc.client.functions().stream(u"ai-chat"_s, "{}", 30s);
    EXPECT_EQ(test::run(idle->nextLine()), u"data: 1"_s);
    EXPECT_THROW(test::run(idle->nextLine()), TransportError);

    CancellationToken caller;
    rc.transport->enqueueStream({200, {}, {"data: 1\n", "data: 2\n"}, {}});
    auto cancelled = rc.client.functions().stream(u"ai-chat"_s, "{}", 30s, caller);
    EXPECT_EQ(test::run(cancelled->nextLine()), u"data: 1"_s);
    cancelled->cancel();
    EXPECT_THROW(test::run(cancelled->nextLine()), CancelledError);
    EXPECT_FALSE(caller.isCancelled());  // stopping one stream leaves the caller's work running
}

}  // namespace
}  // namespace velmora
