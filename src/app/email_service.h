#pragma once
// Transactional e-mails: the app never sends mail itself; it asks the edge function
// "send-email" to send one templated e-mail to one address, passing the template's data as texts.
#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "foundation/web_config.h"
#include "models/invitation.h"
#include "models/nudge_outcome.h"

namespace velmora {

class FunctionsInvoker;

class EmailService {
public:
    enum class Template { invitation, invitationRequest, taskNudge, eventInvitation, eventUpdated, eventCancelled };
    using Data = QMap<QString, QString>;

    explicit EmailService(const FunctionsInvoker& functions, WebConfig web = WebConfig::current())
        : functions_(&functions), web_(std::move(web)) {}

    // The template the request names for a kind of e-mail.
    QString templateId(Template kind) const;
    // {"templateId", "to", "data", and "workspaceId" only when given}; every data value a string.
    QJsonObject requestBody(Template kind, const QString& to, const Data& data, const std::optional<QUuid>& workspaceId) const;

    QJsonObject invitationBody(const Invitation& invitation, const QString& workspaceName, const QString& inviterName) const;
    // None when the recipient has no address or the outcome names no task: nothing is sent.
    std::optional<QJsonObject> taskNudgeBody(const NudgeOutcome& outcome, const NudgeOutcome::Recipient& recipient,
                                             const std::optional<QUuid>& workspaceId) const;

    // Each throws AppError when the call fails.
    QCoro::Task<void> send(Template kind, QString to, Data data, std::optional<QUuid> workspaceId = std::nullopt) const;
    QCoro::Task<void> sendInvitation(Invitation invitation, QString workspaceName, QString inviterName) const;
    QCoro::Task<void> sendTaskNudge(NudgeOutcome outcome, NudgeOutcome::Recipient recipient,
                                    std::optional<QUuid> workspaceId = std::nullopt) const;

    // Event times as the e-mails carry them: 2025-03-01T09:30:00Z.
    static QString isoTime(const QDateTime& instant);

private:
    QCoro::Task<void> post(QJsonObject body) const;

    const FunctionsInvoker* functions_;
    WebConfig web_;
};

}  // namespace velmora
