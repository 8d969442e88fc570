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
        {"an error text wrapped in blanks", [](auto& t) { t.enqueue(400, "{\"error\":\"  Not connected \\n\"}"); }, false,
         AppError::Kind::server, u"Not connected"_s},
        {"a blank message gives way to the error", [](auto& t) { t.enqueue(409, R"({"message":" ","error":"Taken"})"); },
         true, AppError::Kind::server, u"Taken"_s},
        {"a body that is not JSON", [](auto& t) { t.enqueue(500, "<html>Bad gateway</html>"); }, false,
         AppError::Kind::unknown, {}},
        {"an empty error and no message", [](auto& t) { t.enqueue(500, R"({"error":""})"); }, true, AppError::Kind::unknown,
         {}},
        {"an empty failing body", [](auto& t) { t.enqueue(500, {}); }, false, AppError::Kind::unknown, {}},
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

TEST(FunctionsInvoker, ACancelledCallIsCancelledNeverANetworkFailure) {
    test::RecordingClient rc;
    FunctionsInvoker invoker(rc.client);
    CancellationToken cancel;
    cancel.cancel();
    rc.transport->enqueue(200, "{}");
    try {
        test::run(invoker.invokeEdgeFunction(u"f"_s, QJsonObject{}, cancel));
        ADD_FAILURE() << "succeeded";
    } catch (const AppError& e) {
        EXPECT_EQ(e.kind(), AppError::Kind::cancelled);
    }
}

// What appErrorFromFunctionError makes of a failure: the function's own "error" text as a
// server error, or the very error it was given.
TEST(FunctionsInvoker, FunctionErrorsShowTheFunctionsOwnWords) {
    const auto http = [](int status, const QByteArray& body) {
        return std::make_exception_ptr(FunctionsError::httpError(status, body));
    };
    const auto wrapped = [](std::exception_ptr inner) { return std::make_exception_ptr(AppError::unknown(std::move(inner))); };
    struct Case {
        const char* name;
        std::exception_ptr error;
        std::optional<QString> server;  // none: the given error comes back
    };
    const std::vector<Case> cases{
        {"400 with an error text", http(400, R"({"error":"No free slot"})"), u"No free slot"_s},
        {"404 alike", http(404, R"({"error":"No free slot"})"), u"No free slot"_s},
        {"500 alike", http(500, R"({"error":"No free slot","message":"ignored"})"), u"No free slot"_s},
        {"blanks are kept", http(400, R"({"error":"  "})"), u"  "_s},
        {"an empty error", http(400, R"({"error":""})"), std::nullopt},
        {"a null error", http(400, R"({"error":null})"), std::nullopt},
        {"only a message", http(400, R"({"message":"Later"})"), std::nullopt},
        {"an empty body", http(400, {}), std::nullopt},
        {"plain text", http(502, "Bad gateway"), std::nullopt},
        {"a JSON list", http(400, R"(["error"])"), std::nullopt},
        {"a number as error", http(400, R"({"error":3})"), std::nullopt},
        {"the relay's failure", std::make_exception_ptr(FunctionsError::relayError(400, R"({"error":"E"})")), std::nullopt},
        {"another HTTP failure", std::make_exception_ptr(HttpError(400, R"({"error":"E"})")), std::nullopt},
        {"a transport failure", std::make_exception_ptr(TransportError::timedOut()), std::nullopt},
        {"a server AppError", std::make_exception_ptr(AppError::server(u"Mine"_s)), std::nullopt},
        {"unknown around a readable failure", wrapped(http(500, R"({"error":"No free slot"})")), u"No free slot"_s},
        {"unknown around an unreadable failure", wrapped(http(500, "oops")), std::nullopt},
        {"unknown around unknown around a readable failure", wrapped(wrapped(http(500, R"({"error":"E"})"))), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::exception_ptr result = appErrorFromFunctionError(c.error);
        if (c.server) {
            try {
                std::rethrow_exception(result);
            } catch (const AppError& e) {
                EXPECT_EQ(e.kind(), AppError::Kind::server);
                EXPECT_EQ(e.text(), *c.server);
            } catch (...) {
                ADD_FAILURE() << "not an AppError";
            }
        } else {
            EXPECT_EQ(result, c.error);  // the very same error, wrapper included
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
