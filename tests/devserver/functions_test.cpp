#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <gtest/gtest.h>

#include <tuple>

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

TEST(FunctionsService, FunctionsOfOutsideServicesSayWhatIsMissing) {
    const TestUser ann = signUpUser();
    struct Case {
        const char* name;
        QString function;
        QByteArray body;
        QString bearer;
        int status;
        QString error;  // empty: no "error" member expected
    };
    const QString anon = BackendEnv::get().anonKey;
    const std::vector<Case> cases{
        {"the notetaker cannot join a call locally", u"meeting-bot"_s,
         R"({"action":"schedule-bot","workspace_id":"x","meeting_url":"https://meet.example/a"})", ann.accessToken, 503,
         u"The notetaker is not available on the local backend."_s},
        {"an action no handler knows", u"meeting-bot"_s, R"({"action":"make-coffee"})", ann.accessToken, 400,
         u"Unknown action: make-coffee"_s},
        {"a recording the caller cannot see", u"meeting-bot"_s,
         R"({"action":"get-recording","recording_id":"11111111-0000-4000-8000-000000000001"})", ann.accessToken, 404,
         u"Recording not found."_s},
        {"a malformed id", u"meeting-bot"_s, R"({"action":"review-call","recording_id":"nope"})", ann.accessToken, 400, {}},
        {"no calls yet", u"meeting-bot"_s, R"({"action":"list-pending-tasks"})", ann.accessToken, 200, {}},
        {"anonymous notetaker", u"meeting-bot"_s, R"({"action":"list-all-recordings"})", anon, 401, {}},
        {"Notion lists are empty", u"notion"_s, R"({"action":"list-watched"})", ann.accessToken, 200, {}},
        {"Notion cannot connect locally", u"notion"_s, R"({"action":"sync-now","id":"x"})", ann.accessToken, 503,
         u"Notion is not connected on the local backend."_s},
        {"no AI locally", u"smart-schedule"_s, R"({"action":"plan-answers"})", ann.accessToken, 503,
         u"AI is not configured on the local backend."_s},
        {"nothing linked to carry a status to", u"github"_s, R"({"action":"sync-issue-status","task_id":"x","status":"done"})",
         ann.accessToken, 200, {}},
        {"no GitHub account to file with", u"github"_s, R"({"action":"create-issue","task_id":"x","repo_full_name":"a/b"})",
         ann.accessToken, 503, u"GitHub is not connected on the local backend."_s},
        {"no mail to accept from", u"gmail-native"_s, R"({"action":"accept-suggestion","suggestion_id":"x"})",
         ann.accessToken, 503, u"Gmail is not connected on the local backend."_s},
        {"no calendar to answer in", u"google-calendar"_s, R"({"action":"respond-event","google_event_id":"g"})",
         ann.accessToken, 503, u"Google Calendar is not connected on the local backend."_s},
        {"no meeting link to make", u"google-calendar"_s, R"({"action":"create-meet-event","title":"T"})", ann.accessToken,
         503, u"Google Calendar is not connected on the local backend."_s},
        {"no Zoom account", u"zoom"_s, R"({"action":"disconnect","connection_id":"x"})", ann.accessToken, 503,
         u"Zoom is not connected on the local backend."_s},
        {"an integration action nobody sends", u"zoom"_s, R"({"action":"make-coffee"})", ann.accessToken, 400,
         u"Unknown action: make-coffee"_s},
        {"anonymous GitHub", u"github"_s, R"({"action":"list-connections"})", anon, 401, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply r = httpCall("POST", u"/functions/v1/"_s + c.function, apiHeaders(c.bearer), c.body);
        EXPECT_EQ(r.status, c.status) << r.body.constData();
        if (!c.error.isEmpty()) {
            EXPECT_EQ(r.object().value(u"error"_s).toString(), c.error);
        }
    }
    EXPECT_EQ(httpCall("POST", u"/functions/v1/notion"_s, apiHeaders(ann.accessToken), R"({"action":"list-connections"})").object(),
              (QJsonObject{{u"connections"_s, QJsonArray()}}));
    EXPECT_EQ(httpCall("POST", u"/functions/v1/meeting-bot"_s, apiHeaders(ann.accessToken), R"({"action":"list-all-recordings"})").object(),
              (QJsonObject{{u"recordings"_s, QJsonArray()}}));
    // With nothing connected the integrations' lists are empty and the GitHub settings defaulted.
    const std::vector<std::tuple<QString, QByteArray, QJsonObject>> empty{
        {u"github"_s, R"({"action":"list-repos"})", QJsonObject{{u"repos"_s, QJsonArray()}}},
        {u"github"_s, R"({"action":"search-prs","query":"x"})", QJsonObject{{u"results"_s, QJsonArray()}}},
        {u"github"_s, R"({"action":"get-workspace-settings","workspace_id":"x"})", QJsonObject()},
        {u"gmail-native"_s, R"({"action":"list-connections"})", QJsonObject{{u"connections"_s, QJsonArray()}}},
        {u"google-calendar"_s, R"({"action":"fetch-events"})", QJsonObject{{u"events"_s, QJsonArray()}}},
        {u"zoom"_s, R"({"action":"list-connections"})", QJsonObject{{u"connections"_s, QJsonArray()}}},
    };
    for (const auto& [function, body, answer] : empty) {
        const HttpReply r = httpCall("POST", u"/functions/v1/"_s + function, apiHeaders(ann.accessToken), body);
        EXPECT_EQ(r.status, 200) << body.constData();
        EXPECT_EQ(r.object(), answer) << body.constData();
    }
}
