#include "models/automation.h"

#include "models/decoding_context.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
bool isKnownStep(const AutomationStep& s) { return !s.kind.isOther(); }
bool isKnownOperator(const AutomationCondition& c) { return !c.op.isOther(); }
}  // namespace

AutomationInput AutomationInput::blank() {
    AutomationInput input;
    input.eventType = AutomationEventType::of(AutomationEventTypeCase::taskCompleted);
    input.scheduleKind = AutomationScheduleKind::daily;
    input.steps = {AutomationStep::makeNew()};
    return input;
}

bool AutomationInput::isEditable() const {
    if (hasBranches) return false;
    if (!std::all_of(steps.cbegin(), steps.cend(), isKnownStep)) return false;
    if (!std::all_of(conditions.cbegin(), conditions.cend(), isKnownOperator)) return false;
    if (triggerType != AutomationTriggerType::event) return true;
    return eventType && !eventType->isOther();
}

AutomationInput AutomationInput::fromJson(const JsonIn& in) {
    AutomationInput input;
    input.name = in.defaulted<QString>("name"_L1, QString());
    input.triggerType = in.defaulted<AutomationTriggerType>("triggerType"_L1, AutomationTriggerType::event);
    input.eventType = in.optional<AutomationEventType>("eventType"_L1);
    input.scheduleKind = in.optional<AutomationScheduleKind>("scheduleKind"_L1);
    input.scheduleHour = in.defaulted<qint64>("scheduleHour"_L1, 9);
    input.scheduleMinute = in.defaulted<qint64>("scheduleMinute"_L1, 0);
    input.scheduleDow = in.defaulted<qint64>("scheduleDow"_L1, 1);
    input.conditions = in.tolerantOr<QList<AutomationCondition>>("conditions"_L1, {});
    input.steps = in.tolerantOr<QList<AutomationStep>>("steps"_L1, {});
    return input;
}

void AutomationInput::toJson(JsonOut& out) const {
    out.write("name"_L1, name);
    out.write("triggerType"_L1, triggerType);
    out.writeIfPresent("eventType"_L1, eventType);
    out.writeIfPresent("scheduleKind"_L1, scheduleKind);
    out.write("scheduleHour"_L1, scheduleHour);
    out.write("scheduleMinute"_L1, scheduleMinute);
    out.write("scheduleDow"_L1, scheduleDow);
    out.write("conditions"_L1, conditions);
    out.write("steps"_L1, steps);
}

size_t qHash(const AutomationInput& v, size_t seed) {
    return Hasher(seed)
        .add(v.name).add(v.triggerType).add(v.eventType).add(v.scheduleKind).add(v.scheduleHour).add(v.scheduleMinute)
        .add(v.scheduleDow).add(v.conditions).add(v.steps).add(v.hasBranches)
        .result();
}

AutomationInput Automation::input() const {
    AutomationInput in;
    in.name = name;
    in.triggerType = triggerType;
    in.eventType = eventType ? *eventType : AutomationEventType::of(AutomationEventTypeCase::taskCompleted);
    in.scheduleKind = scheduleKind.value_or(AutomationScheduleKind::daily);
    in.scheduleHour = scheduleHour;
    in.scheduleMinute = scheduleMinute;
    in.scheduleDow = scheduleDow;
    in.conditions = conditions;
    in.steps = steps;
    in.hasBranches = schemaVersion >= 2;
    return in;
}

Automation Automation::fromJson(const JsonIn& in) {
    Automation a;
    a.id = in.required<QUuid>("id"_L1);
    a.workspaceId = in.required<QUuid>("workspace_id"_L1);
    a.name = in.defaulted<QString>("name"_L1, u"A rule"_s);
    a.triggerType = in.defaulted<AutomationTriggerType>("trigger_type"_L1, AutomationTriggerType::event);
    a.eventType = in.optional<AutomationEventType>("event_type"_L1);
    a.scheduleKind = in.optional<AutomationScheduleKind>("schedule_kind"_L1);
    a.scheduleHour = in.defaulted<qint64>("schedule_hour"_L1, 9);
    a.scheduleMinute = in.defaulted<qint64>("schedule_minute"_L1, 0);
    a.scheduleDow = in.defaulted<qint64>("schedule_dow"_L1, 1);
    a.timezone = in.optional<QString>("timezone"_L1);
    a.nextRunAt = in.optional<QDateTime>("next_run_at"_L1);
    a.webhookToken = in.optional<QString>("webhook_token"_L1);
    // One unreadable condition or step empties that list; the rule itself still reads.
    a.conditions = in.tolerantOr<QList<AutomationCondition>>("conditions"_L1, {});
    a.steps = in.tolerantOr<QList<AutomationStep>>("steps"_L1, {});
    a.status = in.defaulted<AutomationStatus>("status"_L1, AutomationStatus::paused);
    a.pausedReason = in.optional<QString>("paused_reason"_L1);
    a.maxRunsPerDay = in.defaulted<qint64>("max_runs_per_day"_L1, 200);
    a.runsToday = in.defaulted<qint64>("runs_today"_L1, 0);
    a.consecutiveErrors = in.defaulted<qint64>("consecutive_errors"_L1, 0);
    a.lastError = in.optional<QString>("last_error"_L1);
    a.totalRuns = in.defaulted<qint64>("total_runs"_L1, 0);
    a.lastRunAt = in.optional<QDateTime>("last_run_at"_L1);
    const auto created = in.optional<QDateTime>("created_at"_L1);
    a.createdAt = created ? *created : decodingNow();
    a.schemaVersion = in.tolerantOr<qint64>("schema_version"_L1, 1);
    return a;
}

void Automation::toJson(JsonOut& out) const { writeFields(out, true); }

void Automation::toSnapshotJson(JsonOut& out) const { writeFields(out, false); }

void Automation::writeFields(JsonOut& out, bool withSecret) const {
    out.write("id"_L1, id);
    out.write("name"_L1, name);
    out.write("conditions"_L1, conditions);
    out.write("steps"_L1, steps);
    out.write("status"_L1, status);
    out.writeIfPresent("timezone"_L1, timezone);
    out.write("schema_version"_L1, schemaVersion);
    out.write("workspace_id"_L1, workspaceId);
    out.write("trigger_type"_L1, triggerType);
    out.writeIfPresent("event_type"_L1, eventType);
    out.writeIfPresent("schedule_kind"_L1, scheduleKind);
    out.write("schedule_hour"_L1, scheduleHour);
    out.write("schedule_minute"_L1, scheduleMinute);
    out.write("schedule_dow"_L1, scheduleDow);
    out.writeIfPresent("next_run_at"_L1, nextRunAt);
    if (withSecret) out.writeIfPresent("webhook_token"_L1, webhookToken);
    out.writeIfPresent("paused_reason"_L1, pausedReason);
    out.write("max_runs_per_day"_L1, maxRunsPerDay);
    out.write("runs_today"_L1, runsToday);
    out.write("consecutive_errors"_L1, consecutiveErrors);
    out.writeIfPresent("last_error"_L1, lastError);
    out.write("total_runs"_L1, totalRuns);
    out.writeIfPresent("last_run_at"_L1, lastRunAt);
    out.write("created_at"_L1, createdAt);
}

size_t qHash(const Automation& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.workspaceId).add(v.name).add(v.triggerType).add(v.eventType).add(v.scheduleKind).add(v.scheduleHour)
        .add(v.scheduleMinute).add(v.scheduleDow).add(v.timezone).add(v.nextRunAt).add(v.webhookToken).add(v.conditions)
        .add(v.steps).add(v.status).add(v.pausedReason).add(v.maxRunsPerDay).add(v.runsToday).add(v.consecutiveErrors)
        .add(v.lastError).add(v.totalRuns).add(v.lastRunAt).add(v.createdAt).add(v.schemaVersion)
        .result();
}

ComposedAutomation ComposedAutomation::fromJson(const JsonIn& in) {
    return {
        .draft = in.required<AutomationInput>("draft"_L1),
        .explanation = in.defaulted<QString>("explanation"_L1, QString()),
    };
}

}  // namespace velmora
