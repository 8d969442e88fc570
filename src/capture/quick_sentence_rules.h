#pragma once
// The smaller readers of the event sentence scan (repeat phrases after "every"/"ogni", clock
// minutes, a guest's surname, the generic and colour passes) and the title that the chosen spans
// leave.
#include <QList>
#include <QRegularExpressionMatch>
#include <QString>

#include <functional>
#include <optional>

#include "capture/quick_sentence.h"
#include "capture/text_range.h"

namespace velmora::QuickSentence {

// A span maker: the span a match stands for, or none. The pass stamps bounds, kind and priority.
using SpanMaker = std::function<std::optional<Span>(const QRegularExpressionMatch&)>;

// Appends one repeat span (priority 2) for each phrase that begins with "every", "each",
// "ogni", "tutti i" or "tutte le" and reads a period: "every other week on monday and
// thursday", "ogni 2 settimane", "tutti i giorni feriali".
void everyRules(const QString& text, QList<Span>& spans);

// The minute of the day of an hour, a minute (0 when absent) and "am"/"pm"; a bare hour from 1
// to 6 is the afternoon. None for an hour above 23, a minute above 59 or an unreadable hour.
std::optional<qint64> clockMinute(const std::optional<QString>& hour, const std::optional<QString>& minute,
                                  const std::optional<QString>& ampm);

// The position after the words that follow a typed first name and spell, in order, the rest of
// the contact's full name (compared by nameKey); the position itself when none does.
qint64 skipSurname(const QString& text, qint64 position, const Contact& contact);

// The candidate rule over a stretch of the text: every non-overlapping match, left to right,
// that the maker turns into a span is appended with the match's bounds, the kind and priority.
// Matches keep their offsets into the whole text; the stretch bounds where a match may lie.
void collect(const QString& pattern, SpanKind kind, qint64 prio, const SpanMaker& maker, const QString& text,
             const TextRange& range, QList<Span>& spans);
// The same with the colour look-up of capture 1 as the maker.
void colorSpans(const QString& pattern, SpanKind kind, qint64 prio, const QString& text, const TextRange& range,
                QList<Span>& spans);
// The colour whose English or Italian name equals the lower-cased word.
std::optional<Color> colorNamed(const QString& word);

// The sentence without the chosen spans, tidied: stray punctuation and a dangling connector word
// off the ends, and by kind the word "slot", or the event words and leading connector words.
QString cleanTitle(const QString& text, const QList<Span>& spans, BlockDraft::Kind kind);

}  // namespace velmora::QuickSentence
