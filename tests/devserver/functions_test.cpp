#include <QFile>
#include <QJsonDocument>
#include <QUuid>

#include <gtest/gtest.h>

#include "devserver/services_test_support.h"

using namespace velmora::test;
using namespace Qt::StringLiterals;

TEST(FunctionsService, UnknownFunctionIsNotFound) {
    const TestUser ann = signUpUser();
    const HttpReply r = httpCall("POST", u"/functions/v1/no-such-function"_s, apiHeaders(ann.accessToken), "{}");
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.object().value(u"error"_s).toString(), u"Function not found: no-such-function"_s);
}

TEST(FunctionsService, SendEmailWritesTheOutbox) {
    const TestUser ann = signUpUser();
    const QString marker = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QJsonObject body{{u"templateId"_s, u"velmora-task-nudge"_s},
                           {u"to"_s, u"someone@example.test"_s},
                           {u"data"_s, QJsonObject{{u"task_title"_s, marker}}}};
    const HttpReply r = httpCall("POST", u"/functions/v1/send-email"_s, apiHeaders(ann.accessToken),
                                 QJsonDocument(body).toJson(QJsonDocument::Compact));
    ASSERT_EQ(r.status, 200) << r.body.constData();
    EXPECT_TRUE(r.object().value(u"ok"_s).toBool());

    QFile outbox(BackendEnv::get().dataDir + u"/outbox/mail.jsonl"_s);
    ASSERT_TRUE(outbox.open(QIODevice::ReadOnly));
    QJsonObject recorded;
    for (const QByteArray& line : outbox.readAll().split('\n'))
        if (line.contains(marker.toUtf8())) recorded = QJsonDocument::fromJson(line).object();
    EXPECT_EQ(recorded.value(u"body"_s).toObject(), body);
    EXPECT_EQ(recorded.value(u"sender"_s).toString(), ann.id);
    EXPECT_FALSE(recorded.value(u"received_at"_s).toString().isEmpty());

    struct Refused {
        const char* name;
        QString bearer;
        QByteArray body;
        int status;
    };
    const std::vector<Refused> refused{
        {"anonymous caller", BackendEnv::get().anonKey, QJsonDocument(body).toJson(), 401},
        {"no template", ann.accessToken, R"({"to":"a@b.c"})", 400},
        {"no recipient", ann.accessToken, R"({"templateId":"velmora-task-nudge"})", 400},
        {"not an object", ann.accessToken, R"([1,2])", 400},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(httpCall("POST", u"/functions/v1/send-email"_s, apiHeaders(c.bearer), c.body).status, c.status);
    }
}

TEST(FunctionsService, DiagnosticStreamAnswersServerSentEvents) {
    const TestUser ann = signUpUser();
    const HttpReply r = httpCall("POST", u"/functions/v1/devserver-echo-stream"_s, apiHeaders(ann.accessToken),
                                 R"({"chunks":[{"delta":"Hel"},{"delta":"lo"}]})");
    ASSERT_EQ(r.status, 200);
    EXPECT_TRUE(r.headers.value("content-type").startsWith("text/event-stream"));
    EXPECT_EQ(r.body, "data: {\"delta\":\"Hel\"}\n\ndata: {\"delta\":\"lo\"}\n\ndata: [DONE]\n\n");
    EXPECT_EQ(httpCall("POST", u"/functions/v1/devserver-echo-stream"_s, {}, "{}").status, 401);
}
