#include "models/automation_text.h"

#include <QStringList>

#include "models/blank_text.h"

using namespace Qt::StringLiterals;

namespace velmora {

// ---- catalogues -----------------------------------------------------------------------

const QList<AutomationEventField>& AutomationEventField::taskFields() {
    static const QList<AutomationEventField> fields{
        {u"task.title"_s, u"Task title"_s, {}},
        {u"task.priority"_s, u"Priority"_s, {u"high"_s, u"medium"_s, u"low"_s}},
        {u"task.status"_s, u"Status"_s, {u"todo"_s, u"in_progress"_s, u"review"_s, u"done"_s}},
        {u"task.description"_s, u"Description"_s, {}},
        {u"task.source"_s, u"Where it came from"_s, {u"gmail"_s, u"outlook"_s, u"slack"_s, u"discord"_s, u"meeting"_s, u"automation"_s}},
        {u"project.name"_s, u"Project name"_s, {}},
    };
    return fields;
}

const QList<AutomationEventField>& AutomationEventField::pageFields() {
    static const QList<AutomationEventField> fields{
        {u"page.label"_s, u"Which page"_s, {}},
        {u"page.url"_s, u"Address"_s, {}},
        {u"page.changes"_s, u"What changed"_s, {}},
        {u"page.added"_s, u"Lines that arrived"_s, {}},
        {u"page.removed"_s, u"Lines that went"_s, {}},
        {u"page.added_count"_s, u"How many lines arrived"_s, {}},
        {u"page.removed_count"_s, u"How many lines went"_s, {}},
    };
    return fields;
}

const QList<AutomationNotifyTarget>& AutomationNotifyTarget::all() {
    static const QList<AutomationNotifyTarget> targets{
        {u"assignees"_s, u"Whoever it is assigned to"_s, true},
        {u"actor"_s, u"The person who did it"_s, true},
        {u"admins"_s, u"Admins and project managers"_s, false},
    };
    return targets;
}

// ---- phrases --------------------------------------------------------------------------

QString twoDigitText(qint64 number) {
    return number >= 10 ? QString::number(number) : u"0"_s + QString::number(number);
}

QString automationScheduleText(const std::optional<AutomationScheduleKind>& kind, qint64 hour, qint64 minute, qint64 dayOfWeek) {
    static const QStringList days{u"Sunday"_s,   u"Monday"_s, u"Tuesday"_s, u"Wednesday"_s,
                                  u"Thursday"_s, u"Friday"_s, u"Saturday"_s};
    const QString hh = twoDigitText(hour);
    const QString mm = twoDigitText(minute);
    if (kind == AutomationScheduleKind::hourly) return u"every hour at "_s + mm + u" past"_s;
    if (kind == AutomationScheduleKind::weekly) {
        const QString day = dayOfWeek >= 0 && dayOfWeek <= 6 ? days.at(dayOfWeek) : u"Monday"_s;
        return u"every "_s + day + u" at "_s + hh + u':' + mm;
    }
    return u"every day at "_s + hh + u':' + mm;
}

QString phrase(const AutomationEventType& event) {
    switch (event.value) {
    case AutomationEventTypeCase::taskCreated: return u"A task is created"_s;
    case AutomationEventTypeCase::taskCompleted: return u"A task is finished"_s;
    case AutomationEventTypeCase::taskAssigned: return u"A task is given to somebody"_s;
    case AutomationEventTypeCase::pageChanged: return u"A page out on the web changes"_s;
    case AutomationEventTypeCase::other: break;
    }
    return event.otherText;
}

QString phrase(const AutomationStepKind& kind) {
    switch (kind.value) {
    case AutomationStepKindCase::createTask: return u"Create a task"_s;
    case AutomationStepKindCase::runAiMember: return u"Hand it to an AI teammate"_s;
    case AutomationStepKindCase::notify: return u"Tell somebody"_s;
    case AutomationStepKindCase::callConnection: return u"Call a service you have connected"_s;
    case AutomationStepKindCase::other: break;
    }
    return kind.otherText;
}

QString phrase(const AutomationOperator& op) {
    switch (op.value) {
    case AutomationOperatorCase::eq: return u"is"_s;
    case AutomationOperatorCase::neq: return u"is not"_s;
    case AutomationOperatorCase::contains: return u"contains"_s;
    case AutomationOperatorCase::notContains: return u"does not contain"_s;
    case AutomationOperatorCase::isOneOf: return u"is one of"_s;
    case AutomationOperatorCase::greaterThan: return u"is more than"_s;
    case AutomationOperatorCase::lessThan: return u"is less than"_s;
    case AutomationOperatorCase::exists: return u"is filled in"_s;
    case AutomationOperatorCase::missing: return u"is empty"_s;
    case AutomationOperatorCase::other: break;
    }
    return op.otherText;
}

namespace {
QString fieldLabel(const QString& path) {
    for (const auto* catalogue : {&AutomationEventField::taskFields(), &AutomationEventField::pageFields()})
        for (const AutomationEventField& field : *catalogue)
            if (field.path == path) return field.label.toLower();
    return path;
}

QString ruleSentence(AutomationTriggerType trigger, const std::optional<AutomationEventType>& event,
                     const std::optional<AutomationScheduleKind>& kind, qint64 hour, qint64 minute, qint64 dow,
                     const QList<AutomationCondition>& conditions, const QList<AutomationStep>& steps) {
    QString text;
    switch (trigger) {
    case AutomationTriggerType::schedule: text = u"Running "_s + automationScheduleText(kind, hour, minute, dow); break;
    case AutomationTriggerType::webhook: text = u"When something calls this rule URL"_s; break;
    case AutomationTriggerType::event: text = u"When "_s + (event ? phrase(*event).toLower() : u"something happens"_s); break;
    }
    if (!conditions.isEmpty()) {
        QStringList parts;
        for (const auto& c : conditions) parts.append(c.phrase());
        text += u" and "_s + parts.join(u" and "_s);
    }
    QStringList stepParts;
    for (const auto& s : steps) stepParts.append(phrase(s.kind).toLower());
    return text + u", "_s + stepParts.join(u", then "_s) + u'.';
}

QString methodName(AutomationMethod method) {
    return QString(rawValue(method));
}
}  // namespace

QString AutomationCondition::phrase() const {
    const QString label = fieldLabel(field);
    if (!takesValue(op)) return label + u' ' + velmora::phrase(op);
    return trimBlanks(label + u' ' + velmora::phrase(op) + u' ' + value.value_or(QString()));
}

QString Automation::sentence() const {
    return ruleSentence(triggerType, eventType, scheduleKind, scheduleHour, scheduleMinute, scheduleDow, conditions, steps);
}

QString AutomationInput::sentence() const {
    return ruleSentence(triggerType, eventType, scheduleKind, scheduleHour, scheduleMinute, scheduleDow, conditions, steps);
}

std::optional<QString> AutomationInput::problem(const QList<AutomationConnectionOption>& connections) const {
    bool taskAtHand = false;
    if (triggerType == AutomationTriggerType::event && eventType) {
        const auto e = eventType->value;
        taskAtHand = e == AutomationEventTypeCase::taskCreated || e == AutomationEventTypeCase::taskCompleted ||
                     e == AutomationEventTypeCase::taskAssigned;
    }
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const AutomationStep& step = steps.at(i);
        const QString prefix = u"Step "_s + QString::number(i + 1);
        switch (step.kind.value) {
        case AutomationStepKindCase::createTask:
            if (step.title.trimmed().isEmpty()) return prefix + u" needs a title."_s;
            if (!taskAtHand && !step.projectId) return prefix + u" needs a project."_s;
            taskAtHand = true;
            break;
        case AutomationStepKindCase::runAiMember:
            if (!step.aiMemberId) return prefix + u" needs an AI teammate."_s;
            if (!taskAtHand) return prefix + u" has no task to hand over. Create one first."_s;
            break;
        case AutomationStepKindCase::notify:
            if (step.title.trimmed().isEmpty()) return prefix + u" needs something to say."_s;
            if (!taskAtHand && (step.target == u"assignees"_s || step.target == u"actor"_s))
                return prefix + u" needs somebody to tell. There is no task here to read it from."_s;
            break;
        case AutomationStepKindCase::callConnection: {
            if (!step.connectionId) return prefix + u" needs a connection."_s;
            if (step.path.trimmed().isEmpty()) return prefix + u" needs an address to call."_s;
            const auto it = std::find_if(connections.cbegin(), connections.cend(),
                                         [&](const AutomationConnectionOption& c) { return c.id == *step.connectionId; });
            if (it != connections.cend() && !it->allowWrites && step.method != AutomationMethod::get)
                return prefix + u": "_s + it->label + u" is read only, so it cannot "_s + methodName(step.method) + u'.';
            break;
        }
        case AutomationStepKindCase::other:
            // A step this version does not know ends the check.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QString AutomationRun::summary() const {
    if (status == AutomationRunStatus::awaiting) return u"waiting for somebody to say yes"_s;
    if (stepsLog.isEmpty()) return QString(rawValue(status));
    QStringList parts;
    for (const AutomationStepLog& entry : stepsLog) {
        if (entry.ok) parts.append(entry.result && !entry.result->isEmpty() ? *entry.result : entry.type);
        else parts.append(entry.type + u" failed"_s);
    }
    return parts.join(u", "_s);
}

}  // namespace velmora
