#pragma once
// The days on which a repeating event falls.
#include <QDateTime>
#include <QList>

#include <optional>

#include "capture/quick_sentence.h"
#include "foundation/calendar.h"

namespace velmora::QuickSentence {

// The days of a rule from the first day, ascending: up to count days (else limit), none after
// until, looking at 900 days at most. Weeks run Monday to Sunday; a weekly rule falls on its
// days, a monthly one on the first day's day of the month. An interval below 1 counts as 1.
QList<QDateTime> occurrences(Freq freq, qint64 interval, const QList<qint64>& days, const QDateTime& firstDay,
                             const std::optional<QDateTime>& until, const std::optional<qint64>& count, qint64 limit,
                             const Calendar& calendar);
// The days the facts' event falls on, never empty: its day alone without a repeat rule; a rule
// with neither end nor count runs for a year.
QList<QDateTime> occurrenceDays(const Facts& facts, const Calendar& calendar);
// The start of the Monday of the date's week.
QDateTime weekStart(const QDateTime& date, const Calendar& calendar);

}  // namespace velmora::QuickSentence
