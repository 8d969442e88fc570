// Reading a typed day and time. The word tables and patterns are fixed; every day computation
// goes through the calendar passed in.
#include <QHash>

#include <algorithm>
#include <cmath>
#include <utility>

#include "capture/text_forms.h"
#include "capture/typed_time.h"
#include "models/clock_text.h"

namespace velmora::TypedTime {
using namespace Qt::StringLiterals;

namespace {

struct WordRow {
    QStringList words;  // canonical forms, in the order they are tried
    int number;
};

QList<WordRow> canonicalRows(std::initializer_list<std::pair<int, std::initializer_list<const char16_t*>>> rows) {
    QList<WordRow> out;
    for (const auto& [number, words] : rows) {
        WordRow row{{}, number};
        for (const char16_t* word : words) row.words.append(canonicalForm(QString::fromUtf16(word)));
        out.append(row);
    }
    return out;
}

const QList<WordRow>& monthWords() {
    static const QList<WordRow> rows = canonicalRows({
        {1, {u"jan", u"january", u"gen", u"gennaio"}},
        {2, {u"feb", u"february", u"febbraio"}},
        {3, {u"mar", u"march", u"marzo"}},
        {4, {u"apr", u"april", u"aprile"}},
        {5, {u"may", u"mag", u"maggio"}},
        {6, {u"jun", u"june", u"giu", u"giugno"}},
        {7, {u"jul", u"july", u"lug", u"luglio"}},
        {8, {u"aug", u"august", u"ago", u"agosto"}},
        {9, {u"sep", u"sept", u"september", u"set", u"settembre"}},
        {10, {u"oct", u"october", u"ott", u"ottobre"}},
        {11, {u"nov", u"november", u"novembre"}},
        {12, {u"dec", u"december", u"dic", u"dicembre"}},
    });
    return rows;
}

// Numbered as the calendar numbers weekdays: 1 is Sunday.
const QList<WordRow>& weekdayWords() {
    static const QList<WordRow> rows = canonicalRows({
        {1, {u"sun", u"sunday", u"dom", u"domenica"}},
        {2, {u"mon", u"monday", u"lun", u"lunedi", u"lunedì"}},
        {3, {u"tue", u"tues", u"tuesday", u"mar", u"martedi", u"martedì"}},
        {4, {u"wed", u"wednesday", u"mer", u"mercoledi", u"mercoledì"}},
        {5, {u"thu", u"thur", u"thurs", u"thursday", u"gio", u"giovedi", u"giovedì"}},
        {6, {u"fri", u"friday", u"ven", u"venerdi", u"venerdì"}},
        {7, {u"sat", u"saturday", u"sab", u"sabato"}},
    });
    return rows;
}

bool contains(const QString& pattern, const QString& text) {
    return groups(pattern, text).has_value();
}

QDateTime plusDays(const QDateTime& start, qint64 days, const Calendar& calendar) {
    return calendar.adding(days, CalendarUnit::day, start).value_or(start);
}

std::optional<QDateTime> monthDate(const QStringList& words, const QDateTime& start, const Calendar& calendar) {
    const qint64 year = calendar.dayOf(start).year();
    for (const WordRow& row : monthWords()) {
        qsizetype k = -1;
        for (const QString& word : row.words) {
            k = words.indexOf(word);
            if (k >= 0) break;
        }
        if (k < 0) continue;
        for (const qsizetype at : {k - 1, k + 1}) {
            const QString candidate = (at >= 0 && at < words.size()) ? words.at(at) : QString();
            const auto dayNumber = decimalInteger(candidate);
            if (!dayNumber || *dayNumber < 1 || *dayNumber > 31) continue;
            const auto date = calendar.dateFromComponents(year, row.number, *dayNumber, 0);
            if (!date) continue;
            if (*date < start) return calendar.adding(12, CalendarUnit::month, *date).value_or(*date);
            return date;
        }
    }
    return std::nullopt;
}

std::optional<QDateTime> weekdayDate(const QStringList& words, const QDateTime& start, const Calendar& calendar) {
    const int w = calendar.weekday(start);
    for (const WordRow& row : weekdayWords()) {
        const bool named = std::any_of(row.words.begin(), row.words.end(), [&](const QString& word) { return words.contains(word); });
        if (!named) continue;
        int d = (row.number - w + 7) % 7;
        if (d == 0) d = 7;
        return plusDays(start, d, calendar);
    }
    return std::nullopt;
}

struct TimeRead {
    std::optional<qint64> minute;
    bool afternoonGuess = false;
};

std::optional<TimeRead> timeOfDay(const QString& text) {
    auto found = groups(uR"re(\b(\d{1,2})[:.](\d{2})\b)re"_s, text);
    if (!found) found = groups(uR"re(\b(?:at|alle|ore|h)\s*(\d{1,2})(?:[:.](\d{2}))?\b)re"_s, text);
    if (!found) found = groups(uR"re(\b(\d{1,2})\s*(am|pm)\b)re"_s, text);
    if (!found) return std::nullopt;
    const QString hourText = found->value(1);
    const QString second = found->value(2);
    qint64 hour = decimalInteger(hourText).value_or(0);
    const qint64 minute = decimalInteger(second).value_or(0);
    if (second == u"pm"_s && hour < 12) hour += 12;
    if (second == u"am"_s && hour == 12) hour = 0;
    const bool saysMorning = contains(uR"re(\b(am|mattina|mattino|morning)\b)re"_s, text);
    const bool saysAfternoon = contains(uR"re(\b(pomeriggio|sera|evening|afternoon|pm)\b)re"_s, text);
    TimeRead result;
    const bool leadingZero = hourText.size() == 2 && hourText.startsWith(u'0');
    if (!saysMorning && second != u"am"_s && !leadingZero && hour >= 1 && hour <= 7) {
        hour += 12;
        result.afternoonGuess = !saysAfternoon;
    } else if (saysAfternoon && hour < 12) {
        hour += 12;
    }
    if (hour <= 23 && minute <= 59) result.minute = hour * 60 + minute;
    return result;
}

std::optional<qint64> typedLength(const QString& text) {
    const auto found =
        groups(uR"re(\b(?:per|for)\s+(\d+(?:[.,]\d+)?)\s*(h|ora|ore|hours?|m|min|minuti|minutes?)\b)re"_s, text);
    if (!found) return std::nullopt;
    QString number = found->value(1);
    number.replace(u',', u'.');
    double value = decimalNumber(number).value_or(0.0);
    const QString unit = found->value(2);
    if (unit == u"h"_s || unit.startsWith(u"or"_s) || unit.startsWith(u"hour"_s)) value *= 60;
    const auto minutes = roundedToInteger(value);
    if (!minutes || *minutes < 1) return std::nullopt;
    return minutes;
}

}  // namespace

std::optional<Reading> read(const QString& typed, const QDateTime& now, const Calendar& calendar) {
    const QString text = lowerCased(typed).trimmed();
    if (text.isEmpty()) return std::nullopt;

    QStringList words;
    QString separated = text;
    separated.replace(u',', u' ');
    for (const QString& piece : separated.split(u' ', Qt::SkipEmptyParts)) words.append(canonicalForm(piece));

    const QDateTime start = calendar.startOfDay(now);
    std::optional<QDateTime> day;

    if (contains(uR"re(\b(today|oggi)\b)re"_s, text)) {
        day = start;
    } else if (contains(uR"re(\b(dopodomani)\b)re"_s, text)) {
        day = plusDays(start, 2, calendar);
    } else if (contains(uR"re(\b(tomorrow|domani)\b)re"_s, text)) {
        day = plusDays(start, 1, calendar);
    }

    if (!day) {
        if (const auto relative =
                groups(uR"re(\b(?:in|tra|fra)\s+(\d+)\s*(days?|giorni|giorno|weeks?|settimana|settimane)\b)re"_s, text)) {
            // A count beyond 64 bits, or one whose days do not fit, names no day at all.
            const auto count = decimalInteger(relative->value(1));
            if (!count) return std::nullopt;
            const QString unit = relative->value(2);
            const qint64 unitDays = (unit.startsWith(u"week"_s) || unit.startsWith(u"sett"_s)) ? 7 : 1;
            qint64 days = 0;
            if (__builtin_mul_overflow(*count, unitDays, &days)) return std::nullopt;
            day = calendar.adding(days, CalendarUnit::day, start);
            if (!day) return std::nullopt;
        }
    }
    if (!day) day = monthDate(words, start, calendar);
    if (!day) day = weekdayDate(words, start, calendar);

    const std::optional<TimeRead> time = timeOfDay(text);
    const std::optional<qint64> minute = time ? time->minute : std::nullopt;
    const std::optional<qint64> length = typedLength(text);

    if (!day && !minute) return std::nullopt;
    if (!day) {
        day = *minute > minuteOfDay(now, calendar) ? start : plusDays(start, 1, calendar);
    }
    return Reading{*day, minute, time ? time->afternoonGuess : false, length};
}

}  // namespace velmora::TypedTime
