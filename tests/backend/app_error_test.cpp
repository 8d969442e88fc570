#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QStringList>

#include "backend/app_error.h"
#include "backend/backend_errors.h"
#include "backend/http_transport.h"
#include "foundation/cancellation.h"
#include "foundation/json_coding.h"
#include "support/log_capture.h"

namespace velmora {
namespace {

template <class E>
std::exception_ptr ptr(E error) {
    return std::make_exception_ptr(std::move(error));
}

struct MapperCase {
    const char* name;
    std::exception_ptr error;
    AppError::Kind kind;
    QString message;
    QString logLine;  // empty: nothing logged
};

TEST(AppError, MapperRulesInOrder) {
    const QByteArray refusal = "{\"error\":\"  E1 \",\"message\":\"  Try later\\n\"}";
    const std::vector<MapperCase> cases = {
        {"an AppError maps to itself", ptr(AppError::server(QStringLiteral("kept"))), AppError::Kind::server,
         QStringLiteral("kept"), {}},
        {"task cancellation", ptr(CancelledError()), AppError::Kind::cancelled, QString(), {}},
        {"cancelled request", ptr(TransportError::cancelled()), AppError::Kind::cancelled, QString(), {}},
        {"web sign-in closed", ptr(WebAuthSessionError(1, QStringLiteral("closed"))), AppError::Kind::cancelled, QString(), {}},
        {"web sign-in other code", ptr(WebAuthSessionError(2, QStringLiteral("no window"))), AppError::Kind::unknown,
         QStringLiteral("Something went wrong. (no window)"),
         QStringLiteral("Underlying error: WebAuthSessionError(code: 2, message: \"no window\")")},
        {"timed out", ptr(TransportError::timedOut()), AppError::Kind::network,
         QStringLiteral("Network problem. Check your connection and try again. (The request timed out.)"),
         QStringLiteral("Underlying error: TransportError(kind: timedOut, message: \"The request timed out.\")")},
        {"offline", ptr(TransportError(TransportError::Kind::other, QStringLiteral("Network unreachable"))),
         AppError::Kind::network, QStringLiteral("Network problem. Check your connection and try again. (Network unreachable)"),
         QStringLiteral("Underlying error: TransportError(kind: other, message: \"Network unreachable\")")},
        {"query error with code and hint",
         ptr(PostgrestError(QStringLiteral("23505"), QStringLiteral("duplicate key"), QStringLiteral("secret detail"),
                            QStringLiteral("use another"), 409)),
         AppError::Kind::server, QStringLiteral("[23505] duplicate key Hint: use another"),
         QStringLiteral("Underlying error: PostgrestError(code: \"23505\", message: \"duplicate key\", details: \"secret detail\", hint: \"use another\", status: 409)")},
        {"query error, empty code, no hint", ptr(PostgrestError(QString(), QStringLiteral("just this"), QStringLiteral("d"))),
         AppError::Kind::server, QStringLiteral("just this"),
         QStringLiteral("Underlying error: PostgrestError(code: \"\", message: \"just this\", details: \"d\", hint: \"\", status: 0)")},
        {"HTTP error with text body", ptr(HttpError(500, "oops")), AppError::Kind::server,
         QStringLiteral("Status Code: 500 Body: oops"), QStringLiteral("HTTPError 500: Status Code: 500 Body: oops")},
        {"HTTP error with a body that is not UTF-8", ptr(HttpError(500, QByteArray("\xff\xfe", 2))), AppError::Kind::server,
         QStringLiteral("Status Code: 500"), QStringLiteral("HTTPError 500: Status Code: 500")},
        {"edge refusal in the body", ptr(FunctionsError::httpError(409, refusal)), AppError::Kind::server,
         QStringLiteral("Try later"),
         QStringLiteral("Underlying error: FunctionsError(kind: http, status: 409, body: \"") + QString::fromUtf8(refusal) + QStringLiteral("\")")},
        {"edge error without a refusal", ptr(FunctionsError::httpError(500, "not json")), AppError::Kind::unknown,
         QStringLiteral("Something went wrong. (Edge Function returned a non-2xx status code)"),
         QStringLiteral("Underlying error: FunctionsError(kind: http, status: 500, body: \"not json\")")},
        {"relay error", ptr(FunctionsError::relayError(502, R"({"message":"relay"})")), AppError::Kind::unknown,
         QStringLiteral("Something went wrong. (Relay Error invoking the Edge Function)"),
         QStringLiteral("Underlying error: FunctionsError(kind: relay, status: 502, body: \"{\"message\":\"relay\"}\")")},
        {"an EdgeRefusal itself", ptr(EdgeRefusal(std::nullopt, QString(), 400)), AppError::Kind::server, QString(),
         QStringLiteral("Underlying error: EdgeRefusal(code: nil, message: \"\", status: 400)")},
        {"decoding", ptr(JsonDecodeError(QStringLiteral("[0].id"), QStringLiteral("No value associated with key"))),
         AppError::Kind::decoding,
         QStringLiteral("Something came back in an unexpected shape. ([0].id: No value associated with key)"),
         QStringLiteral("Underlying error: JsonDecodeError(path: \"[0].id\", description: \"No value associated with key\")")},
        {"anything else", ptr(std::runtime_error("boom")), AppError::Kind::unknown,
         QStringLiteral("Something went wrong. (boom)"), QStringLiteral("Underlying error: std::runtime_error(what: \"boom\")")},
    };
    for (const MapperCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log(QStringLiteral("com.velmora.mac.AppError"));
        const AppError mapped = AppError::from(c.error);
        EXPECT_EQ(mapped.kind(), c.kind);
        EXPECT_EQ(mapped.userMessage(), c.message);
        EXPECT_EQ(QString::fromUtf8(mapped.what()), c.message);
        const QStringList expectedLog = c.logLine.isEmpty() ? QStringList() : QStringList{c.logLine};
        EXPECT_EQ(log.lines(), expectedLog);
    }
}

TEST(AppError, FixedMessagesAndPayloads) {
    const struct {
        AppError error;
        QString message;
    } cases[] = {
        {AppError::notAuthenticated(), QStringLiteral("You are signed out. Please sign in again.")},
        {AppError::notFound(), QStringLiteral("We could not find what you were looking for.")},
        {AppError::invalidInput(QStringLiteral("Pick a date.")), QStringLiteral("Pick a date.")},
        {AppError::server(QString()), QString()},
        {AppError::cancelled(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(c.error.userMessage(), c.message);
        EXPECT_FALSE(c.error.userMessage().isNull());  // empty, never absent
        EXPECT_STREQ(c.error.what(), c.message.toUtf8().constData());
    }
}

TEST(EdgeRefusal, FromBody) {
    struct Case {
        const char* body;
        std::optional<EdgeRefusal> refusal;
    };
    const std::vector<Case> cases = {
        {"{\"error\":\"  E1 \",\"message\":\"  Try later\\n\"}", EdgeRefusal(QStringLiteral("E1"), QStringLiteral("Try later"), 409)},
        {R"({"error":"E1","message":"   "})", EdgeRefusal(QStringLiteral("E1"), QStringLiteral("E1"), 409)},
        {R"({"message":"Try later"})", EdgeRefusal(std::nullopt, QStringLiteral("Try later"), 409)},
        {R"({"error":"Quota","message":null})", EdgeRefusal(QStringLiteral("Quota"), QStringLiteral("Quota"), 409)},
        {"{}", std::nullopt},
        {R"({"error":""})", std::nullopt},
        {R"({"error":42,"message":"x"})", std::nullopt},
        {R"(["error"])", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(EdgeRefusal::fromBody(409, c.body), c.refusal);
    }
    const auto http = EdgeRefusal::fromError(std::make_exception_ptr(FunctionsError::httpError(400, R"({"error":"nope"})")));
    EXPECT_EQ(http, EdgeRefusal(QStringLiteral("nope"), QStringLiteral("nope"), 400));
    EXPECT_EQ(EdgeRefusal::fromError(std::make_exception_ptr(FunctionsError::relayError(400, R"({"error":"nope"})"))),
              std::nullopt);
    EXPECT_EQ(EdgeRefusal::fromError(std::make_exception_ptr(HttpError(400, R"({"error":"nope"})"))), std::nullopt);
}

}  // namespace
}  // namespace velmora
