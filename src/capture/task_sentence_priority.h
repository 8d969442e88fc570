#pragma once
// How urgent a task sentence says the task is (in English, Italian, Spanish, Portuguese, French,
// German and Dutch phrases, or "!"), how long it says it takes, and which language it is in.
// Every reader takes the sentence in folded form.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "capture/task_sentence.h"
#include "capture/text_range.h"

namespace velmora::NaturalLanguageTask {

struct PriorityReading {
    TaskPriority priority = TaskPriority::medium;
    bool matched = false;
    QList<TextRange> ranges;  // the high phrase, the low phrase, then every run of "!"
};

struct DurationMatch {
    qint64 minutes = 0;
    TextRange range;
    friend bool operator==(const DurationMatch&, const DurationMatch&) = default;
};

// The pattern fragments of the two phrase lists, in order (94 and 106).
const QStringList& highPriorityWords();
const QStringList& lowPriorityWords();

// A low phrase wins over a high one; with exclamations counted, any run of "!" makes it high.
PriorityReading detectPriority(const QString& text, bool exclamations);
// "=45", "=1,5h", or the first "for 2h" / "1h30" / "45 min" that overlaps no excluded range and
// does not follow "in", "tra", "within"….
std::optional<DurationMatch> findDuration(const QString& text, const QList<TextRange>& excluded = {});
// English when it has more English cue words than Italian ones, Italian otherwise.
DetectedLang detectLanguage(const QString& text);

}  // namespace velmora::NaturalLanguageTask
