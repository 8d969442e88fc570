#include "repositories/automation_repository.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "backend/app_error.h"
#include "backend/backend_errors.h"
#include "backend/supabase_client.h"
#include "foundation/uuid_text.h"
#include "models/coding_extras.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

// One row of "list_workspace_connections", as far as a step needs it.
struct ConnectionRow {
    QUuid id;
    std::optional<QString> label;
    std::optional<bool> allowWrites;
    std::optional<bool> isEnabled;

    static ConnectionRow fromJson(const JsonIn& in) {
        return {in.required<QUuid>("id"_L1), in.optional<QString>("label"_L1), in.optional<bool>("allow_writes"_L1),
                in.optional<bool>("is_enabled"_L1)};
    }
};

// A value written by its own encoding, as the JSON a parameter carries.
template <class T>
QJsonValue jsonValue(const QList<T>& values) {
    QJsonArray array;
    for (const T& value : values) {
        JsonOut out;
        value.toJson(out);
        array.append(out.take());
    }
    return array;
}

QJsonValue textOrNull(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// The drafting function's own reason for refusing, when it gave a non-empty one.
std::optional<QString> composeRefusal(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const FunctionsError& refused) {
        if (refused.kind() != FunctionsError::Kind::http) return std::nullopt;
        const QJsonDocument document = QJsonDocument::fromJson(refused.body());
        const QJsonValue text = document.isObject() ? document.object().value("error"_L1) : QJsonValue();
        if (text.isString() && !text.toString().isEmpty()) return text.toString();
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace

QJsonObject SupabaseAutomationRepository::ruleParameters(const AutomationInput& rule) {
    std::optional<QString> eventType, scheduleKind;
    if (rule.triggerType == AutomationTriggerType::event && rule.eventType) eventType = rule.eventType->rawValue();
    if (rule.triggerType == AutomationTriggerType::schedule && rule.scheduleKind)
        scheduleKind = QString(rawValue(*rule.scheduleKind));
    QList<AutomationCondition> conditions;
    for (const AutomationCondition& condition : rule.conditions)
        if (!condition.field.trimmed().isEmpty()) conditions.append(condition);
    return {{u"p_trigger_type"_s, QString(rawValue(rule.triggerType))},
            {u"p_event_type"_s, textOrNull(eventType)},
            {u"p_schedule_kind"_s, textOrNull(scheduleKind)},
            {u"p_schedule_hour"_s, rule.scheduleHour},
            {u"p_schedule_minute"_s, rule.scheduleMinute},
            {u"p_schedule_dow"_s, rule.scheduleDow},
            {u"p_conditions"_s, jsonValue(conditions)},
            {u"p_steps"_s, jsonValue(rule.steps)}};
}

QCoro::Task<QList<Automation>> SupabaseAutomationRepository::automations(QUuid workspaceId) {
    try {
        co_return co_await client_.from(u"automations"_s)
            .select()
            .eq(u"workspace_id"_s, workspaceId)
            .order(u"created_at"_s, false, false)
            .limit(200)
            .decode<QList<Automation>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<AutomationRun>> SupabaseAutomationRepository::awaitingRuns(QUuid workspaceId) {
    try {
        co_return co_await client_.from(u"automation_runs"_s)
            .select(u"*, automation:automations(name)")
            .eq(u"workspace_id"_s, workspaceId)
            .eq(u"status"_s, u"awaiting"_s)
            .order(u"created_at"_s, false, false)
            .limit(50)
            .decode<QList<AutomationRun>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<AutomationRun>> SupabaseAutomationRepository::recentRuns(QUuid automationId, qint64 limit) {
    try {
        co_return co_await client_.from(u"automation_runs"_s)
            .select()
            .eq(u"automation_id"_s, automationId)
            .order(u"created_at"_s, false, false)
            .limit(limit)
            .decode<QList<AutomationRun>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QUuid> SupabaseAutomationRepository::createAutomation(QUuid workspaceId, AutomationInput rule,
                                                                  AutomationStatus status) {
    try {
        QJsonObject params = ruleParameters(rule);
        params.insert(u"p_workspace_id"_s, uuidUpper(workspaceId));
        params.insert(u"p_name"_s, rule.name.trimmed());
        params.insert(u"p_status"_s, QString(rawValue(status)));
        co_return co_await client_.rpc(u"create_automation"_s, params).decode<QUuid>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseAutomationRepository::updateAutomation(QUuid automationId, AutomationInput rule) {
    QJsonObject params;
    try {
        params = ruleParameters(rule);
    } catch (...) {
        throw AppError::fromCurrent();
    }
    params.insert(u"p_id"_s, uuidUpper(automationId));
    params.insert(u"p_name"_s, rule.name.trimmed());
    co_await callProcedure(client_, u"update_automation"_s, params);
}

QCoro::Task<void> SupabaseAutomationRepository::setAutomationStatus(QUuid automationId, AutomationStatus status) {
    return callProcedure(client_, u"set_automation_status"_s,
                {{u"p_id"_s, uuidUpper(automationId)}, {u"p_status"_s, QString(rawValue(status))}});
}

QCoro::Task<void> SupabaseAutomationRepository::deleteAutomation(QUuid automationId) {
    return callProcedure(client_, u"delete_automation"_s, {{u"p_id"_s, uuidUpper(automationId)}});
}

QCoro::Task<QString> SupabaseAutomationRepository::rotateWebhookToken(QUuid automationId) {
    try {
        const QJsonObject params{{u"p_id"_s, uuidUpper(automationId)}};
        co_return co_await client_.rpc(u"rotate_automation_webhook_token"_s, params).decode<QString>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseAutomationRepository::approveRun(QUuid runId) {
    return callProcedure(client_, u"approve_automation_run"_s, {{u"p_run_id"_s, uuidUpper(runId)}});
}

QCoro::Task<void> SupabaseAutomationRepository::rejectRun(QUuid runId, std::optional<QString> reason) {
    return callProcedure(client_, u"reject_automation_run"_s,
                         {{u"p_run_id"_s, uuidUpper(runId)}, {u"p_reason"_s, textOrNull(reason)}});
}

QCoro::Task<QList<AutomationConnectionOption>> SupabaseAutomationRepository::connectionOptions(QUuid workspaceId) {
    QList<ConnectionRow> rows;
    try {
        const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)}};
        rows = co_await client_.rpc(u"list_workspace_connections"_s, params).decode<QList<ConnectionRow>>();
    } catch (...) {
        // Without the list the editor simply offers no connection.
        co_return QList<AutomationConnectionOption>();
    }
    QList<AutomationConnectionOption> options;
    for (const ConnectionRow& row : rows) {
        if (row.isEnabled == false) continue;
        options.append(
            {.id = row.id, .label = row.label.value_or(u"A connection"_s), .allowWrites = row.allowWrites == true});
    }
    co_return options;
}

QCoro::Task<ComposedAutomation> SupabaseAutomationRepository::composeAutomation(QUuid workspaceId, QString prompt) {
    const QJsonObject body{{u"workspace_id"_s, uuidUpper(workspaceId)}, {u"prompt"_s, prompt}};
    // Sent without the invoker's mapping, which would trim the function's own reason and
    // prefer a "message" over it.
    const SupabaseClient& client = functions_.client();
    std::optional<QString> refusal;
    try {
        const QByteArray reply =
            co_await client.functions().invoke(u"automation-compose"_s, FunctionsInvoker::encodeBody(body));
        co_return decodeJsonBytes<ComposedAutomation>(reply);
    } catch (...) {
        refusal = composeRefusal(std::current_exception());
        if (!refusal) throw AppError::fromCurrent();
    }
    throw AppError::server(*refusal);
}

}  // namespace velmora
