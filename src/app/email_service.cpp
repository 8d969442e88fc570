#include "app/email_service.h"

#include <QJsonDocument>

#include "backend/functions_invoker.h"
#include "foundation/enum_table.h"
#include "foundation/uuid_text.h"

namespace velmora {
using namespace Qt::StringLiterals;

QString EmailService::templateId(Template kind) const {
    switch (kind) {
        case Template::invitation: return web_.invitationTemplateId;
        case Template::invitationRequest: return u"velmora-invitation-request"_s;
        case Template::taskNudge: return u"velmora-task-nudge"_s;
        case Template::eventInvitation: return u"velmora-event-invitation"_s;
        case Template::eventUpdated: return u"velmora-event-updated"_s;
        case Template::eventCancelled: return u"velmora-event-cancelled"_s;
    }
    return {};
}

QJsonObject EmailService::requestBody(Template kind, const QString& to, const Data& data,
                                      const std::optional<QUuid>& workspaceId) const {
    QJsonObject values;
    for (auto it = data.cbegin(); it != data.cend(); ++it) values.insert(it.key(), it.value());
    QJsonObject body{{u"templateId"_s, templateId(kind)}, {u"to"_s, to}, {u"data"_s, values}};
    if (workspaceId) body.insert(u"workspaceId"_s, uuidUpper(*workspaceId));
    return body;
}

QJsonObject EmailService::invitationBody(const Invitation& invitation, const QString& workspaceName,
                                         const QString& inviterName) const {
    const Data data{
        {u"workspace_name"_s, workspaceName},
        {u"inviter_name"_s, inviterName},
        {u"role"_s, QString(rawValue(invitation.role))},
        // The token goes into the link as it is: it is made of URL-safe characters.
        {u"invite_url"_s, web_.webBaseAddress + u"/invite/"_s + invitation.token},
    };
    return requestBody(Template::invitation, invitation.email, data, invitation.workspaceId);
}

std::optional<QJsonObject> EmailService::taskNudgeBody(const NudgeOutcome& outcome, const NudgeOutcome::Recipient& recipient,
                                                       const std::optional<QUuid>& workspaceId) const {
    if (!recipient.email || !outcome.task) return std::nullopt;
    const NudgeOutcome::NudgedTask& task = *outcome.task;
    const Data data{
        {u"task_title"_s, task.title},
        {u"task_url"_s, web_.webBaseAddress + u"/app/dashboard?task="_s + uuidLower(task.id)},
        {u"task_priority"_s, QString(rawValue(task.priority))},
        {u"task_deadline"_s, task.deadline.value_or(u"No deadline"_s)},
        {u"assignee_name"_s, recipient.fullName.value_or(*recipient.email)},
        {u"nudged_by_name"_s, outcome.actorName.value_or(u"A teammate"_s)},
        {u"nudge_count"_s, QString::number(outcome.nudgeCount)},
    };
    return requestBody(Template::taskNudge, *recipient.email, data, workspaceId);
}

QCoro::Task<void> EmailService::post(QJsonObject body) const {
    co_await functions_->call(u"send-email"_s, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QCoro::Task<void> EmailService::send(Template kind, QString to, Data data, std::optional<QUuid> workspaceId) const {
    co_await post(requestBody(kind, to, data, workspaceId));
}

QCoro::Task<void> EmailService::sendInvitation(Invitation invitation, QString workspaceName, QString inviterName) const {
    co_await post(invitationBody(invitation, workspaceName, inviterName));
}

QCoro::Task<void> EmailService::sendTaskNudge(NudgeOutcome outcome, NudgeOutcome::Recipient recipient,
                                              std::optional<QUuid> workspaceId) const {
    const auto body = taskNudgeBody(outcome, recipient, workspaceId);
    if (!body) co_return;
    co_await post(*body);
}

QString EmailService::isoTime(const QDateTime& instant) {
    return instant.toUTC().toString(Qt::ISODate);
}

}  // namespace velmora
