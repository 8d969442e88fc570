#pragma once
// What the task sheet's pickers read when the user types instead of clicking: a length such as
// "1h30" or "45", and (read elsewhere) a day and time such as "domani alle 5".
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

#include "foundation/calendar.h"

namespace velmora {

namespace TypedTime {

// A typed day and time.
struct Reading {
    QDateTime day;                  // the first instant of the day read
    std::optional<qint64> minute;   // minutes after midnight; absent when only a day was typed
    bool afternoonGuess = false;    // a bare hour from 1 to 7 was taken as the afternoon
    std::optional<qint64> length;   // a length typed with it ("per 30 min"), in minutes
    friend bool operator==(const Reading&, const Reading&) = default;
};

// The texts of the first match's groups (0 the whole match), an empty text for a group that took
// no part; none when the pattern does not compile or does not match. Case-sensitive.
std::optional<QStringList> groups(const QString& pattern, const QString& text);
// Minutes: an hour form ("1h30", "1,5 hours", "2hore", no ceiling) or minutes from 1 to 1440
// ("90", "90 min"); spaces are ignored, any other white space makes the text unreadable.
std::optional<qint64> length(const QString& text);

// A typed day and time in English or Italian ("mon 14:30", "domani alle 10", "20 oct",
// "in 2 weeks", "oggi per 45 min"), judged against `now` in `calendar`; none when the text
// names neither a day nor a time. Counts too large for 64 bits give no reading.
std::optional<Reading> read(const QString& text, const QDateTime& now, const Calendar& calendar);

}  // namespace TypedTime

// One quick choice of the due-date picker: its label and the due day it sets.
struct TaskDuePickerQuick {
    QString label;
    QDateTime date;
    friend bool operator==(const TaskDuePickerQuick&, const TaskDuePickerQuick&) = default;
};

}  // namespace velmora
