#pragma once
// The sentences, phrases and checks the automations screen shows for rules, conditions,
// steps and runs. All English, all pure.
#include <QList>
#include <QString>

#include <optional>

#include "models/automation.h"
#include "models/automation_run.h"

namespace velmora {

// 10 and more as they are, 9 and less with a leading "0".
QString twoDigitText(qint64 number);
// "every hour at MM past", "every <day> at HH:MM", "every day at HH:MM".
QString automationScheduleText(const std::optional<AutomationScheduleKind>& kind, qint64 hour, qint64 minute, qint64 dayOfWeek);

QString phrase(const AutomationEventType& event);
QString phrase(const AutomationStepKind& kind);
QString phrase(const AutomationOperator& op);
QString phrase(const AutomationCondition& condition);

QString sentence(const Automation& rule);
QString sentence(const AutomationInput& input);

// The first problem with the steps of a rule being edited, as "Step N …"; none when they pass.
std::optional<QString> problem(const AutomationInput& input, const QList<AutomationConnectionOption>& connections);

// One line for a run: what its steps did, or where it stands.
QString summary(const AutomationRun& run);

}  // namespace velmora
