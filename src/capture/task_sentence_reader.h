#pragma once
// Reading a task sentence, or a chain of them joined by ">" and "<", into NaturalTaskResult
// values, and the small text helpers the slot-sentence reader shares.
//
// The passes: the description after a colon, the checklist after " -", the links and the quoted
// stretches come off first; the finders then read the prepared copy (folded, quotes blanked),
// each returning the stretches it used; those are cut from the user's own text to leave the title.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include "capture/task_sentence.h"
#include "capture/text_range.h"

namespace velmora::NaturalLanguageTask {

struct ChainSplit {
    QStringList parts;
    QList<std::optional<qint64>> dependsOn;  // one per part: the part it waits for
};

struct DescriptionSplit {
    QString title;
    std::optional<QString> description;
};

struct ChecklistSplit {
    QString text;
    QStringList items;
};

// A quoted stretch as a location and a length.
struct TextStretch {
    qint64 location = 0;
    qint64 length = 0;
    friend bool operator==(const TextStretch&, const TextStretch&) = default;
};

NaturalTaskResult parse(const QString& text, const ParseOptions& options);
// One result per chained task, in sentence order; an empty list for a blank text.
QList<NaturalTaskResult> parseChain(const QString& text, const ParseOptions& options);
NaturalTaskResult readSentence(const QString& text, const ParseOptions& options, bool splitDescription);

ChainSplit splitChain(const QString& text);
DescriptionSplit splitDescription(const QString& text);
ChecklistSplit extractChecklist(const QString& text);
// The offsets of the quote marks (", “ and ”), ascending.
QList<qint64> quoteMarkPositions(const QString& text);
// Consecutive marks paired into ranges that include both marks; a last unpaired mark runs to the end.
QList<TextRange> quotedRanges(const QList<qint64>& positions, qint64 length);
QList<TextStretch> quotedStretches(const QString& text);
// Lead-in requests, labels, connectors and stray punctuation off the ends; first letter upper-cased.
QString cleanTitle(const QString& text);

// The prepared form of a link-free text: folded, with its quoted stretches blanked; the same
// length as the text, so ranges found in it cut the text itself.
QString preparedSentence(const QString& linkFreeText);

}  // namespace velmora::NaturalLanguageTask
