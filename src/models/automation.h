#pragma once
// Automation rules: the stored rule, the editable input the editor and the AI composer
// exchange, the composer's answer, and the rule that keeps rules of newer versions read-only.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "models/automation_step.h"
#include "models/coding_extras.h"

namespace velmora {

enum class AutomationTriggerType { event, schedule, webhook };
enum class AutomationScheduleKind { hourly, daily, weekly };
enum class AutomationStatus { active, paused, draft };
enum class AutomationEventTypeCase { taskCreated, taskCompleted, taskAssigned, pageChanged, other };

template <>
struct EnumTable<AutomationTriggerType> {
    static constexpr std::array values{EnumCase{AutomationTriggerType::event, "event"}, EnumCase{AutomationTriggerType::schedule, "schedule"},
                                       EnumCase{AutomationTriggerType::webhook, "webhook"}};
    static constexpr AutomationTriggerType fallback = AutomationTriggerType::event;
};
template <>
struct EnumTable<AutomationScheduleKind> {
    static constexpr std::array values{EnumCase{AutomationScheduleKind::hourly, "hourly"}, EnumCase{AutomationScheduleKind::daily, "daily"},
                                       EnumCase{AutomationScheduleKind::weekly, "weekly"}};
    static constexpr AutomationScheduleKind fallback = AutomationScheduleKind::daily;
};
template <>
struct EnumTable<AutomationStatus> {
    static constexpr std::array values{EnumCase{AutomationStatus::active, "active"}, EnumCase{AutomationStatus::paused, "paused"},
                                       EnumCase{AutomationStatus::draft, "draft"}};
    static constexpr AutomationStatus fallback = AutomationStatus::paused;
};
template <>
struct EnumTable<AutomationEventTypeCase> {
    static constexpr std::array values{EnumCase{AutomationEventTypeCase::taskCreated, "task.created"},
                                       EnumCase{AutomationEventTypeCase::taskCompleted, "task.completed"},
                                       EnumCase{AutomationEventTypeCase::taskAssigned, "task.assigned"},
                                       EnumCase{AutomationEventTypeCase::pageChanged, "page.changed"}};
};

// Which event starts a rule; an event this version does not know is kept as `other`.
using AutomationEventType = OpenRawEnum<AutomationEventTypeCase>;

// The editable part of a rule (camelCase keys: the editor's and the composer's own form).
struct AutomationInput {
    QString name;
    AutomationTriggerType triggerType = AutomationTriggerType::event;
    std::optional<AutomationEventType> eventType;
    std::optional<AutomationScheduleKind> scheduleKind;
    qint64 scheduleHour = 9;
    qint64 scheduleMinute = 0;
    qint64 scheduleDow = 1;  // 0 = Sunday
    QList<AutomationCondition> conditions;
    QList<AutomationStep> steps;
    bool hasBranches = false;  // the rule uses branching this version does not model; not coded

    // A new rule: a finished task starts it, daily at 09:00 when scheduled, one new step.
    static AutomationInput blank();
    // False for a rule made by a newer version (branches, unknown steps, operators or events).
    bool isEditable() const;
    // One plain sentence for the rule, as the list and the live preview show it.
    QString sentence() const;
    // The first problem with the steps, as "Step N …"; none when they pass.
    std::optional<QString> problem(const QList<AutomationConnectionOption>& connections) const;

    static AutomationInput fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const AutomationInput&, const AutomationInput&) = default;
};
size_t qHash(const AutomationInput& value, size_t seed = 0);

struct Automation {
    QUuid id;
    QUuid workspaceId;
    QString name = QStringLiteral("A rule");
    AutomationTriggerType triggerType = AutomationTriggerType::event;
    std::optional<AutomationEventType> eventType;
    std::optional<AutomationScheduleKind> scheduleKind;
    qint64 scheduleHour = 9;
    qint64 scheduleMinute = 0;
    qint64 scheduleDow = 1;
    std::optional<QString> timezone;
    std::optional<QDateTime> nextRunAt;
    std::optional<QString> webhookToken;  // token of the rule's call address
    QList<AutomationCondition> conditions;
    QList<AutomationStep> steps;
    AutomationStatus status = AutomationStatus::paused;
    std::optional<QString> pausedReason;
    qint64 maxRunsPerDay = 200;
    qint64 runsToday = 0;
    qint64 consecutiveErrors = 0;
    std::optional<QString> lastError;
    qint64 totalRuns = 0;
    std::optional<QDateTime> lastRunAt;
    QDateTime createdAt;  // the moment of decoding when the row has none
    qint64 schemaVersion = 1;

    // What the editor starts from for this rule.
    AutomationInput input() const;
    QString sentence() const;

    static Automation fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    // The copy kept in snapshots: everything but the call address token.
    void toSnapshotJson(JsonOut& out) const;
    friend bool operator==(const Automation&, const Automation&) = default;

private:
    void writeFields(JsonOut& out, bool withSecret) const;
};
size_t qHash(const Automation& value, size_t seed = 0);

// The AI composer's answer: a draft rule and why it looks that way.
struct ComposedAutomation {
    AutomationInput draft;
    QString explanation;

    static ComposedAutomation fromJson(const JsonIn& in);
};

}  // namespace velmora
