#pragma once
// A sentence typed on a drawn slot or in the quick-create panel says when (a day, a time, a
// range) and what (one task or a chain of them). The first task's words are read as a task
// block's sentence to place the slot; the rest is read as a chain of tasks.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

#include "capture/quick_sentence.h"
#include "capture/task_sentence.h"
#include "foundation/calendar.h"

namespace velmora {

namespace SlotSentence {

struct Reading {
    QList<NaturalTaskResult> segments;  // the chain's tasks, in sentence order
    QDateTime start;                    // the slot after reading
    QDateTime end;
    QList<QuickSentence::Span> placedBy;  // the words that placed the slot

    // The workspace of the first segment that names one.
    std::optional<ParsedWorkspace> workspace() const;
};

// Reads the sentence against the slot as drawn: the first task's day and time words move or
// resize it, a clock time only the task reader took moves it (length kept), and the rest (event
// words blanked out) becomes the chain.
Reading read(const QString& text, const QDateTime& start, const QDateTime& end, const ParseOptions& options,
             const Calendar& calendar);
// The first task's own words (no description, checklist or later task), with quoted stretches
// and links overwritten by "¦": the same length, so offsets in it are offsets in the sentence.
QString eventText(const QString& text);

}  // namespace SlotSentence

// A request to create a chain of tasks in a slot.
struct QuickCreateTasks {
    QList<NaturalTaskResult> chain;
    QUuid fallbackProjectId;
    TaskPriority fallbackPriority = TaskPriority::medium;  // for tasks whose sentence named none
    QDateTime start;
    QDateTime end;
    QSet<QUuid> aiMemberIds;

    // The request ready to create: the first titled task's time moves the slot and leaves the
    // task; tasks without a priority take the fallback; the first titled task without a length
    // takes the slot's (at least 15 minutes).
    QuickCreateTasks prepared() const;
    friend bool operator==(const QuickCreateTasks&, const QuickCreateTasks&) = default;
};

}  // namespace velmora
