#pragma once
// Automation rules: listing rules and their runs, writing and switching rules, a web-hook
// rule's private address, deciding on runs that wait for a person, the connections steps may
// call, and drafting a rule from a sentence.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "backend/functions_invoker.h"
#include "models/automation.h"
#include "models/automation_run.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError, except connectionOptions, which never fails.
class AutomationRepositoring {
public:
    virtual ~AutomationRepositoring() = default;
    // The newest 200 rules.
    virtual QCoro::Task<QList<Automation>> automations(QUuid workspaceId) = 0;
    // The newest 50 runs waiting for a decision, each with its rule's name.
    virtual QCoro::Task<QList<AutomationRun>> awaitingRuns(QUuid workspaceId) = 0;
    virtual QCoro::Task<QList<AutomationRun>> recentRuns(QUuid automationId, qint64 limit) = 0;
    // The new rule's id.
    virtual QCoro::Task<QUuid> createAutomation(QUuid workspaceId, AutomationInput rule, AutomationStatus status) = 0;
    virtual QCoro::Task<void> updateAutomation(QUuid automationId, AutomationInput rule) = 0;
    virtual QCoro::Task<void> setAutomationStatus(QUuid automationId, AutomationStatus status) = 0;
    virtual QCoro::Task<void> deleteAutomation(QUuid automationId) = 0;
    // The rule's new address token; the old one stops working.
    virtual QCoro::Task<QString> rotateWebhookToken(QUuid automationId) = 0;
    virtual QCoro::Task<void> approveRun(QUuid runId) = 0;
    virtual QCoro::Task<void> rejectRun(QUuid runId, std::optional<QString> reason) = 0;
    // The switched-on connections; empty on any failure.
    virtual QCoro::Task<QList<AutomationConnectionOption>> connectionOptions(QUuid workspaceId) = 0;
    virtual QCoro::Task<ComposedAutomation> composeAutomation(QUuid workspaceId, QString prompt) = 0;
};

class SupabaseAutomationRepository final : public AutomationRepositoring {
public:
    SupabaseAutomationRepository(SupabaseClient& client, FunctionsInvoker functions)
        : client_(client), functions_(std::move(functions)) {}

    QCoro::Task<QList<Automation>> automations(QUuid workspaceId) override;
    QCoro::Task<QList<AutomationRun>> awaitingRuns(QUuid workspaceId) override;
    QCoro::Task<QList<AutomationRun>> recentRuns(QUuid automationId, qint64 limit) override;
    QCoro::Task<QUuid> createAutomation(QUuid workspaceId, AutomationInput rule, AutomationStatus status) override;
    QCoro::Task<void> updateAutomation(QUuid automationId, AutomationInput rule) override;
    QCoro::Task<void> setAutomationStatus(QUuid automationId, AutomationStatus status) override;
    QCoro::Task<void> deleteAutomation(QUuid automationId) override;
    QCoro::Task<QString> rotateWebhookToken(QUuid automationId) override;
    QCoro::Task<void> approveRun(QUuid runId) override;
    QCoro::Task<void> rejectRun(QUuid runId, std::optional<QString> reason) override;
    QCoro::Task<QList<AutomationConnectionOption>> connectionOptions(QUuid workspaceId) override;
    QCoro::Task<ComposedAutomation> composeAutomation(QUuid workspaceId, QString prompt) override;

    // The eight parameters a rule is written with (create and update alike): trigger, event
    // or schedule, the schedule's numbers, the conditions with a field and all steps. Throws
    // JsonEncodeError for a step it cannot write.
    static QJsonObject ruleParameters(const AutomationInput& rule);

private:

    SupabaseClient& client_;
    FunctionsInvoker functions_;
};

}  // namespace velmora
