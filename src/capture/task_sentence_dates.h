#pragma once
// When a task sentence says a task is due or planned: the day it names, the clock time it names
// and the short label of the resulting moment. All calendar arithmetic uses the current calendar
// (Calendar::current()), whose weekdays count 1 for Sunday up to 7 for Saturday.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRegularExpressionMatch>
#include <QString>

#include <optional>

#include "capture/task_sentence.h"
#include "capture/text_range.h"
#include "foundation/calendar.h"

namespace velmora::NaturalLanguageTask {

struct ClockMatch {
    int hour = 0;    // 0–23
    int minute = 0;  // 0–59
    TextRange range;
    friend bool operator==(const ClockMatch&, const ClockMatch&) = default;
};

// Folded day names to 0 (Sunday) … 6, month names to 0 (January) … 11, count words to their count.
const QHash<QString, int>& weekdayNumbers();
const QHash<QString, int>& monthNumbers();
const QHash<QString, int>& countWords();

// The one day (with its default hour) that the text names, and where; the text is expected in
// folded form. Phrases overlapping an excluded range are passed over (month-name dates excepted).
std::optional<DateMatch> findDate(const QString& text, const QDateTime& now, const QList<TextRange>& excluded = {});
// A clock time ("alle 17", "5pm", "at 5:30 pm", "17:30") and where.
std::optional<ClockMatch> findClockTime(const QString& text);
// "Wed, Mar 4" / "mer 4 mar", with ", HH:mm" when withTime is set, in the calendar's zone.
QString dateLabel(const QDateTime& date, DetectedLang lang, bool withTime);
// The day as the locale writes the skeleton "EEE d MMM" (ICU's pattern generator gives the
// locale's order and punctuation), in the calendar's zone. The locale is an ICU name ("de_CH").
QString dayLabel(const QDateTime& date, const QString& localeName);
// The moment as the locale writes an ICU skeleton ("dMMMjmm": day, short month, hour with the
// locale's AM/PM, minute), in the calendar's zone.
QString skeletonLabel(const QDateTime& date, const QString& skeleton, const QString& localeName);

// The same calendar day at hour:00:00 (the next existing time in a gap, the first of a repeated
// hour); the date unchanged when the calendar gives no such moment.
QDateTime atHour(int hour, const QDateTime& date);
// The date count days or months later; the date unchanged when the calendar gives no result.
QDateTime addingToDate(qint64 count, CalendarUnit unit, const QDateTime& date);
// The last day of the date's month at the date's hour, minute and second 0.
QDateTime endOfMonth(const QDateTime& date);
// The count a word stands for: a decimal integer, a count word, else 1.
qint64 countFromWord(const QString& word);
// Reads a day-and-month-name match; none when the day is outside 1–31 or the month unknown.
std::optional<DateMatch> monthNameDate(const QRegularExpressionMatch& match, int dayGroup, int monthGroup, int yearGroup,
                                       const QString& text, const QDateTime& now, const QDateTime& base);
// Adds the candidate unless the match overlaps an excluded range; whether it was added.
bool keepCandidate(const QDateTime& date, const QRegularExpressionMatch& match, const QList<TextRange>& excluded,
                   QList<DateMatch>& candidates);

}  // namespace velmora::NaturalLanguageTask
