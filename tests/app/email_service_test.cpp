// The bodies of the transactional e-mails, as sent to the "send-email" function.
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "app/email_service.h"
#include "backend/app_error.h"
#include "backend/backend_test_support.h"
#include "backend/functions_invoker.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid kWorkspace = QUuid::fromString(u"5b0c6f2e-9a1d-4c3b-8e7f-0a1b2c3d4e5f"_s);
const QUuid kTask = QUuid::fromString(u"AB12CD34-0000-4000-8000-00000000CAFE"_s);

struct EmailFixture : ::testing::Test {
    test::RecordingClient recording;
    FunctionsInvoker functions{recording.client};
    EmailService service{functions, WebConfig{u"https://web.example"_s, u"tmpl_0123456789abcdefghijk"_s}};

    QJsonObject sentBody() const {
        const HttpRequest& request = recording.transport->last();
        EXPECT_TRUE(request.url.path().endsWith(u"/functions/v1/send-email"_s)) << request.url.toString().toStdString();
        return QJsonDocument::fromJson(request.body).object();
    }
};

TEST_F(EmailFixture, InvitationBody) {
    const Invitation invitation{.workspaceId = kWorkspace, .email = u"new@example.com"_s, .role = MemberRole::pm,
                                .token = u"tok-_.~ABC"_s};
    test::run(service.sendInvitation(invitation, u"Design"_s, u"Ann"_s));
    const QJsonObject expected{
        {u"templateId"_s, u"tmpl_0123456789abcdefghijk"_s},
        {u"to"_s, u"new@example.com"_s},
        {u"workspaceId"_s, u"5B0C6F2E-9A1D-4C3B-8E7F-0A1B2C3D4E5F"_s},
        {u"data"_s, QJsonObject{{u"workspace_name"_s, u"Design"_s},
                                {u"inviter_name"_s, u"Ann"_s},
                                {u"role"_s, u"pm"_s},
                                {u"invite_url"_s, u"https://web.example/invite/tok-_.~ABC"_s}}},
    };
    EXPECT_EQ(sentBody(), expected);
}

TEST_F(EmailFixture, TaskNudgeBodies) {
    struct Case {
        const char* name;
        std::optional<QString> deadline;
        std::optional<QString> actor;
        std::optional<QString> fullName;
        std::optional<QUuid> workspace;
        QString expectedDeadline, expectedActor, expectedAssignee;
    };
    const std::vector<Case> cases{
        {"everything given", u"2025-03-01"_s, u"Bo"_s, u"Cy Lee"_s, kWorkspace, u"2025-03-01"_s, u"Bo"_s, u"Cy Lee"_s},
        {"fallbacks", std::nullopt, std::nullopt, std::nullopt, std::nullopt, u"No deadline"_s, u"A teammate"_s, u"cy@example.com"_s},
        {"empty names stay empty", std::nullopt, u""_s, u""_s, std::nullopt, u"No deadline"_s, u""_s, u""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NudgeOutcome outcome{.task = NudgeOutcome::NudgedTask{kTask, u"Ship it"_s, TaskPriority::high, c.deadline},
                                   .actorName = c.actor,
                                   .nudgeCount = 3};
        const NudgeOutcome::Recipient recipient{QUuid::createUuid(), u"cy@example.com"_s, c.fullName};
        test::run(service.sendTaskNudge(outcome, recipient, c.workspace));
        QJsonObject expected{
            {u"templateId"_s, u"velmora-task-nudge"_s},
            {u"to"_s, u"cy@example.com"_s},
            {u"data"_s, QJsonObject{{u"task_title"_s, u"Ship it"_s},
                                    {u"task_url"_s, u"https://web.example/app/dashboard?task=ab12cd34-0000-4000-8000-00000000cafe"_s},
                                    {u"task_priority"_s, u"high"_s},
                                    {u"task_deadline"_s, c.expectedDeadline},
                                    {u"assignee_name"_s, c.expectedAssignee},
                                    {u"nudged_by_name"_s, c.expectedActor},
                                    {u"nudge_count"_s, u"3"_s}}},
        };
        if (c.workspace) expected.insert(u"workspaceId"_s, u"5B0C6F2E-9A1D-4C3B-8E7F-0A1B2C3D4E5F"_s);
        EXPECT_EQ(sentBody(), expected);
    }
}

TEST_F(EmailFixture, NudgeWithoutAddressOrTaskSendsNothing) {
    const NudgeOutcome withTask{.task = NudgeOutcome::NudgedTask{kTask, u"T"_s, TaskPriority::low, std::nullopt}};
    test::run(service.sendTaskNudge(withTask, {QUuid::createUuid(), std::nullopt, u"No Mail"_s}));
    test::run(service.sendTaskNudge(NudgeOutcome{}, {QUuid::createUuid(), u"a@example.com"_s, std::nullopt}));
    EXPECT_TRUE(recording.transport->requests().isEmpty());
}

TEST_F(EmailFixture, CallerBuiltTemplatesAndFailures) {
    const std::vector<std::pair<EmailService::Template, QString>> templates{
        {EmailService::Template::invitationRequest, u"velmora-invitation-request"_s},
        {EmailService::Template::eventInvitation, u"velmora-event-invitation"_s},
        {EmailService::Template::eventUpdated, u"velmora-event-updated"_s},
        {EmailService::Template::eventCancelled, u"velmora-event-cancelled"_s},
    };
    for (const auto& [kind, id] : templates) {
        SCOPED_TRACE(id.toStdString());
        test::run(service.send(kind, u"x@example.com"_s, {{u"is_call"_s, u"true"_s}}));
        const QJsonObject body = sentBody();
        EXPECT_EQ(body.keys(), (QStringList{u"data"_s, u"templateId"_s, u"to"_s}));  // no workspace: three keys
        EXPECT_EQ(body.value("templateId"_L1).toString(), id);
        EXPECT_EQ(body.value("data"_L1).toObject().value("is_call"_L1), QJsonValue(u"true"_s));
    }
    EXPECT_EQ(EmailService::isoTime(QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0, 250), Qt::UTC)), u"2025-03-01T09:30:00Z"_s);

    recording.transport->enqueue(500, R"({"error":"mail_down","message":"The mail service is down"})");
    try {
        test::run(service.send(EmailService::Template::eventCancelled, u"x@example.com"_s, {}));
        FAIL() << "a failed call throws";
    } catch (const AppError& error) {
        EXPECT_FALSE(error.isCancelled());
    }
}

}  // namespace
}  // namespace velmora
