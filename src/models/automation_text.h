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

// Automation::sentence, AutomationInput::sentence and ::problem, AutomationCondition::phrase and
// AutomationRun::summary are defined with these texts.

}  // namespace velmora
