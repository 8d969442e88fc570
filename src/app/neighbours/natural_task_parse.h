#pragma once
// Reading one task sentence, as far as the shell uses it: the links come out of the text, the
// rest is the title. Dates, durations, priorities, people and projects are read by the sentence
// parsers, which replace this.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

#include "foundation/shared_enums.h"

namespace velmora::NaturalLanguageTask {

struct ParseOptions {
    QList<QUuid> members;
    QList<QUuid> projects;
    QList<QUuid> workspaces;
    QDateTime now;
};

struct NaturalTaskResult {
    QString title;
    QStringList urls;
    TaskPriority priority = TaskPriority::medium;
    std::optional<QDateTime> deadline;
    std::optional<qint64> durationMinutes;
};

NaturalTaskResult parse(const QString& sentence, const ParseOptions& options);

}  // namespace velmora::NaturalLanguageTask
