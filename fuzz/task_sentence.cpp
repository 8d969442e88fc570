// A task sentence typed in the capture box, read against the fixed roster at the fixed moment
// (alone and as a chain). Every stretch a reader reports lies inside the sentence; labels come
// exactly with their dates; a chain's tasks wait only for other tasks of the chain.
#include "capture/natural_language_task.h"
#include "capture_roster.h"

using namespace velmora;
using namespace velmora::NaturalLanguageTask;

namespace {

void checkRange(const TextRange& range, const QString& text, const char* what) {
    fuzz::check(fuzz::insideText(range.start, range.end, text.size()), what,
                QStringLiteral("%1..%2 of %3").arg(range.start).arg(range.end).arg(text.size()));
}

void checkResult(const NaturalTaskResult& result) {
    fuzz::check(result.deadline.has_value() == result.deadlineLabel.has_value(), "a deadline comes with its label");
    fuzz::check(result.scheduledAt.has_value() == result.scheduledLabel.has_value(), "a schedule comes with its label");
    fuzz::check(!result.deadline || result.deadline->isValid(), "a deadline is a valid moment");
    fuzz::check(!result.durationMinutes || *result.durationMinutes > 0, "a duration is positive");
}

}  // namespace

VELMORA_FUZZ_TARGET(bytes) {
    const QString text = QString::fromUtf8(bytes);
    const ParseOptions& roster = fuzz::taskRoster();

    checkResult(parse(text, roster));
    const QList<NaturalTaskResult> chain = parseChain(text, roster);
    for (qsizetype i = 0; i < chain.size(); ++i) {
        checkResult(chain[i]);
        if (const auto other = chain[i].dependsOnIndex)
            fuzz::check(*other >= 0 && *other < chain.size() && *other != i, "a task waits for another task of the chain");
    }

    if (const auto date = findDate(text, roster.now)) checkRange(date->range, text, "a date lies inside the sentence");
    if (const auto clock = findClockTime(text)) {
        checkRange(clock->range, text, "a clock time lies inside the sentence");
        fuzz::check(clock->hour >= 0 && clock->hour < 24 && clock->minute >= 0 && clock->minute < 60,
                    "a clock time is a time of day");
    }
    if (const auto duration = findDuration(text)) checkRange(duration->range, text, "a duration lies inside the sentence");
    for (const TextRange& range : findAssignees(text, roster.members).ranges)
        checkRange(range, text, "an assignee lies inside the sentence");
    for (const TextRange& range : findNotify(text, roster.members).ranges)
        checkRange(range, text, "a watcher lies inside the sentence");
    if (const auto range = findProject(text, roster.projects).range) checkRange(*range, text, "a project lies inside the sentence");
    if (const auto range = findWorkspace(text, roster.workspaces).range)
        checkRange(*range, text, "a workspace lies inside the sentence");
    if (const auto range = findStickyAssignee(text, roster.members).range)
        checkRange(*range, text, "a sticky assignee lies inside the sentence");
    for (const TextStretch& stretch : quotedStretches(text))
        fuzz::check(fuzz::insideText(stretch.location, stretch.location + stretch.length, text.size()),
                    "a quoted stretch lies inside the sentence");
}
