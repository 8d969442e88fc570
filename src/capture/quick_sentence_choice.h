#pragma once
// Choosing among the scan's overlapping candidates, and what the chosen spans say: the facts of a
// sentence typed on a drawn block or an event, the task-block reading that keeps a deadline in
// the title, and the removal of recognised words.
#include <QList>
#include <QSet>
#include <QString>

#include "capture/quick_sentence.h"

namespace velmora::QuickSentence {

// What the span choice gives.
struct Pick {
    QList<Span> spans;    // chosen, widened over connector words, by start
    QList<Span> foreign;  // of kinds the block does not use (never bare ones), in choice order
    bool italian = false;
    QString title;
};

// Chooses by priority, then start, then the longer, then scan order; keeps only the kinds the
// block kind uses; drops a repetition's end without a repeat rule; widens spans over a
// connector word before them ("with", "alle", "in"…); reads the language and the title.
Pick findSpans(const QString& text, BlockDraft::Kind kind, const Context& context);
// The facts of a pick, starting from the base's day and times.
Facts read(const Pick& pick, const Base& base, const Context& context);
// A sentence typed on a task block: a day or time after a deadline word ("by friday", "entro
// venerdì") is the task's deadline, stays in the title and does not move the block.
Facts readTask(const QString& text, const Base& base, const Context& context);
// The text with the recognised words of the given kinds taken out, at most ten of them.
QString removeSpans(const QString& text, BlockDraft::Kind kind, const Context& context, const QSet<SpanKind>& kinds);

}  // namespace velmora::QuickSentence
