#pragma once
// What the event reader writes: display texts (English), the phrases a picked value is written
// back into the sentence with (English or Italian, which the scan reads again), edits of the
// sentence span by span, and the free start times offered on a day.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

#include "capture/quick_sentence.h"
#include "foundation/calendar.h"

namespace velmora::QuickSentence {

// A preset end of repetition offered by the draft cards.
struct EndPreset {
    QString key;  // "4w"
    qint64 count = 0;
    QChar unit;     // the unit letters of EndSpan::span
    QString label;  // "4 weeks"
};
const QList<EndPreset>& endPresets();

// Display texts.
qint64 dayDistance(const QDateTime& from, const QDateTime& to, const Calendar& calendar);
QString dayLabel(const QDateTime& date, const QDateTime& now,
                 const Calendar& calendar);                        // "Today", "Tomorrow", "Fri 14"
QString durationText(qint64 minutes);                              // "45m", "2h", "1h 30m"
QString ordinal(qint64 number);                                    // "1st", "12th", "23rd"
QString repeatText(const Facts& facts, const Calendar& calendar);  // "Every other week on Fri, 6 times"
RepeatKind repeatKind(const std::optional<Repeat>& repeat);
QString endsKey(const Facts& facts);  // "none", "4w", "8w", "3m" or "custom"
// "Meeting with Ivo", "Lia, Ivo and Nora": a title from the people when the sentence has none.
std::optional<QString> peopleTitle(const Facts& facts, const std::optional<QString>& ownName);

// Write-back phrases.
QString dayWords(const QDateTime& date, const QDateTime& now, bool italian, const Calendar& calendar);
QString timeWords(qint64 minute, bool italian);  // "at 09:05", "alle 09:05"
QString rangeWords(qint64 start, qint64 end);    // "09:00-10:30"
QString lengthWords(qint64 minutes);             // "45m", "2h", "1h05"
QString repeatWords(RepeatKind kind, const QList<qint64>& days, bool italian);
QString endsWords(const QString& presetKey, bool italian);  // "for 4 weeks", "per 3 mesi"

// Sentence edits.
QString tidySpaces(const QString& text);
QString replaceSpan(const QString& text, const Span& span, const QString& phrase);
QString appendPhrase(const QString& text, const QString& phrase);
// Replaces the first span of one of the kinds (facts must be the reading of text), else appends
// the phrase; an empty phrase removes the value.
QString setPhrase(const QString& text, const Facts& facts, const QSet<SpanKind>& kinds, const QString& phrase);
// Takes the guest's span out and writes the span's other guests back at the end as handles.
QString removeGuest(const QString& text, const Facts& facts, const Guest& guest);

// Up to limit starts (minutes of the day, from 08:00, ending by 19:00, on half hours from
// `from` rounded up) where an event of the length overlaps no busy (start, end) pair.
QList<qint64> freeStarts(qint64 length, qint64 from, qint64 limit, const QList<std::pair<qint64, qint64>>& busy);

}  // namespace velmora::QuickSentence
