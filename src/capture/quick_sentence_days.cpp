#include "capture/quick_sentence_days.h"

#include <QList>
#include <QStringList>

#include <algorithm>

#include "capture/quick_sentence.h"
#include "capture/regex_cache.h"
#include "capture/text_forms.h"

namespace velmora::QuickSentence {
using namespace Qt::StringLiterals;

namespace {
QHash<QString, qint64> tableOf(const QList<QStringList>& rows) {
    QHash<QString, qint64> table;
    for (qsizetype number = 0; number < rows.size(); ++number) {
        for (const QString& word : rows[number]) table.insert(word, number);
    }
    return table;
}

// A number of days after the base, or the base itself when the calendar cannot add them.
QDateTime daysAfter(const QDateTime& base, qint64 days, const Calendar& calendar) {
    return calendar.adding(days, CalendarUnit::day, base).value_or(base);
}

std::optional<qint64> lookUp(const QHash<QString, qint64>& table, const QString& word) {
    const auto found = table.constFind(canonicalForm(word));
    if (found == table.cend()) return std::nullopt;
    return *found;
}

// The day and month in the base's year, or the next year's once it has passed; none when the
// day does not exist in that month.
std::optional<QDateTime> dateInYear(qint64 day, qint64 month, const QDateTime& base, const Calendar& calendar) {
    const auto exact = [&](qint64 year) -> std::optional<QDateTime> {
        const auto date = calendar.dateFromComponents(year, month, day, 0);
        if (!date || calendar.dayOf(*date).month() != month) return std::nullopt;
        return date;
    };
    const qint64 year = calendar.dayOf(base).year();
    const auto thisYear = exact(year);
    if (!thisYear) return std::nullopt;
    if (*thisYear >= base) return thisYear;
    return exact(year + 1);
}

// The capture's text, empty when it took no part.
QString captured(const QRegularExpressionMatch& match, int group, const QString& text) {
    return Rx::group(match, group, text).value_or(QString());
}
}  // namespace

const QHash<QString, qint64>& weekdayWords() {
    static const QHash<QString, qint64> table = [] {
        QList<QStringList> rows{
            {u"sun"_s, u"sunday"_s, u"dom"_s, u"domenica"_s},
            {u"mon"_s, u"monday"_s, u"lun"_s, u"lunedì"_s, u"lunedi"_s},
            {u"tue"_s, u"tues"_s, u"tuesday"_s, u"mar"_s, u"martedì"_s, u"martedi"_s},
            {u"wed"_s, u"wednesday"_s, u"mer"_s, u"mercoledì"_s, u"mercoledi"_s},
            {u"thu"_s, u"thur"_s, u"thurs"_s, u"thursday"_s, u"gio"_s, u"giovedì"_s, u"giovedi"_s},
            {u"fri"_s, u"friday"_s, u"ven"_s, u"venerdì"_s, u"venerdi"_s},
            {u"sat"_s, u"saturday"_s, u"sab"_s, u"sabato"_s},
        };
        for (QStringList& words : rows) {
            const QStringList plain = words;
            for (const QString& word : plain) {
                if (word.endsWith(u"day"_s)) words.append(word + u's');
            }
        }
        return tableOf(rows);
    }();
    return table;
}

const QHash<QString, qint64>& monthWords() {
    static const QHash<QString, qint64> table = tableOf({
        {u"jan"_s, u"january"_s, u"gen"_s, u"gennaio"_s},
        {u"feb"_s, u"february"_s, u"febbraio"_s},
        {u"mar"_s, u"march"_s, u"marzo"_s},
        {u"apr"_s, u"april"_s, u"aprile"_s},
        {u"may"_s, u"mag"_s, u"maggio"_s},
        {u"jun"_s, u"june"_s, u"giu"_s, u"giugno"_s},
        {u"jul"_s, u"july"_s, u"lug"_s, u"luglio"_s},
        {u"aug"_s, u"august"_s, u"ago"_s, u"agosto"_s},
        {u"sep"_s, u"sept"_s, u"september"_s, u"set"_s, u"settembre"_s},
        {u"oct"_s, u"october"_s, u"ott"_s, u"ottobre"_s},
        {u"nov"_s, u"november"_s, u"novembre"_s},
        {u"dec"_s, u"december"_s, u"dic"_s, u"dicembre"_s},
    });
    return table;
}

const QHash<QString, qint64>& relativeDayWords() {
    static const QHash<QString, qint64> table{
        {u"today"_s, 0},      {u"oggi"_s, 0}, {u"tonight"_s, 0}, {u"stasera"_s, 0},
        {u"tomorrow"_s, 1},   {u"tmrw"_s, 1}, {u"domani"_s, 1},  {u"day after tomorrow"_s, 2},
        {u"dopodomani"_s, 2},
    };
    return table;
}

QString alternation(const QHash<QString, qint64>& table) {
    QStringList words = table.keys();
    // Longest first, so that a word never loses to its own prefix; equal lengths alphabetically,
    // so the pattern text (the cache key) is the same in every process.
    std::sort(words.begin(), words.end(), [](const QString& a, const QString& b) {
        const qsizetype la = characterCount(a);
        const qsizetype lb = characterCount(b);
        return la != lb ? la > lb : a < b;
    });
    for (QString& word : words) word = QRegularExpression::escape(word);
    return words.join(u'|');
}

const QString& weekdayAlternation() {
    static const QString fragment = alternation(weekdayWords());
    return fragment;
}

const QString& monthAlternation() {
    static const QString fragment = alternation(monthWords());
    return fragment;
}

const QString& relativeDayAlternation() {
    static const QString fragment = alternation(relativeDayWords());
    return fragment;
}

const QString& dateAlternation() {
    static const QString fragment = uR"re((?:\d{1,2}[/.]\d{1,2}|\d{1,2}\s+(?:)re"_s + monthAlternation() +
                                    uR"re()|(?:)re"_s + monthAlternation() + uR"re()\s+\d{1,2}))re"_s;
    return fragment;
}

const QString& untilTargetAlternation() {
    static const QString fragment = u"(?:"_s + relativeDayAlternation() +
                                    uR"re(|(?:(?:next|this|prossimo|prossima|questo|questa)\s+)?(?:)re"_s +
                                    weekdayAlternation() + u")|"_s + dateAlternation() + u")"_s;
    return fragment;
}

std::optional<QDateTime> dayPhrase(const QString& phrase, const QDateTime& base, const Calendar& calendar) {
    QString text = trimmedOfSpaces(lowerCased(phrase));
    text.replace(regex(uR"re(\s+)re"_s), u" "_s);

    if (const auto days = lookUp(relativeDayWords(), text)) return daysAfter(base, *days, calendar);

    if (const auto m = regex(uR"re(^(?:(next|this|prossimo|prossima|questo|questa)\s+)?(\S+)$)re"_s).match(text);
        m.hasMatch()) {
        if (const auto target = lookUp(weekdayWords(), captured(m, 2, text))) {
            const qint64 today = calendar.weekday(base) - 1;
            qint64 ahead = (*target - today + 7) % 7;
            const QString qualifier = captured(m, 1, text);
            if (ahead == 0 && (qualifier.contains(u"next"_s) || qualifier.contains(u"prossim"_s))) ahead = 7;
            return daysAfter(base, ahead, calendar);
        }
    }

    if (const auto m = regex(uR"re(^(\d{1,2})[/.](\d{1,2})$)re"_s).match(text); m.hasMatch()) {
        const auto day = decimalInteger(captured(m, 1, text));
        const auto month = decimalInteger(captured(m, 2, text));
        if (!day || !month || *month < 1 || *month > 12 || *day < 1 || *day > 31) return std::nullopt;
        return dateInYear(*day, *month, base, calendar);
    }

    const auto dayAndMonth = [&](const QString& dayText, qint64 month) -> std::optional<QDateTime> {
        const auto day = decimalInteger(dayText);
        if (!day || *day < 1 || *day > 31) return std::nullopt;
        return dateInYear(*day, month + 1, base, calendar);
    };
    if (const auto m = regex(uR"re(^(\d{1,2})\s+(\S+)$)re"_s).match(text); m.hasMatch()) {
        if (const auto month = lookUp(monthWords(), captured(m, 2, text)))
            return dayAndMonth(captured(m, 1, text), *month);
    }
    if (const auto m = regex(uR"re(^(\S+)\s+(\d{1,2})$)re"_s).match(text); m.hasMatch()) {
        if (const auto month = lookUp(monthWords(), captured(m, 1, text)))
            return dayAndMonth(captured(m, 2, text), *month);
    }
    return std::nullopt;
}

}  // namespace velmora::QuickSentence
