#pragma once
// Day phrases of event sentences: the word tables of weekdays, months and relative days in
// English and Italian, the reader of one phrase, and the pattern fragments the scan builds from
// the tables to find such phrases.
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

#include "foundation/calendar.h"

namespace velmora::QuickSentence {

// Lower-case word → weekday, 0 = Sunday … 6 = Saturday (43 words: English, Italian with and
// without the final accent, and the English plurals "mondays"…).
const QHash<QString, qint64>& weekdayWords();
// Lower-case word → month, 0 = January … 11 = December. "mar" is March here and Tuesday above:
// a lone word is a weekday, a word beside a day number a month.
const QHash<QString, qint64>& monthWords();
// Lower-case phrase → days after today.
const QHash<QString, qint64>& relativeDayWords();

// The table's words, longest first, escaped and joined with "|".
QString alternation(const QHash<QString, qint64>& table);
const QString& weekdayAlternation();
const QString& monthAlternation();
const QString& relativeDayAlternation();
// A numeric date (day first, "/" or "."), a day number before a month word, or a month word
// before a day number.
const QString& dateAlternation();
// Anything dayPhrase understands: a relative day, an optionally qualified weekday, a date.
const QString& untilTargetAlternation();

// The start of the day a phrase names, from the start of today (base): "tomorrow", "next
// friday", "25/12", "3 marzo". None when the phrase is no day phrase or names no real day. A
// weekday is never in the past; a date that has passed this year is next year's.
std::optional<QDateTime> dayPhrase(const QString& phrase, const QDateTime& base, const Calendar& calendar);

}  // namespace velmora::QuickSentence
