#include "capture/quick_sentence_texts.h"

#include <QStringList>

#include <algorithm>

#include "capture/text_forms.h"

namespace velmora::QuickSentence {
using namespace Qt::StringLiterals;

namespace {
const QStringList kEnglishWeekdays{u"Sun"_s, u"Mon"_s, u"Tue"_s, u"Wed"_s, u"Thu"_s, u"Fri"_s, u"Sat"_s};
const QStringList kItalianWeekdays{u"dom"_s, u"lun"_s, u"mar"_s, u"mer"_s, u"gio"_s, u"ven"_s, u"sab"_s};
const QStringList kEnglishMonths{u"Jan"_s, u"Feb"_s, u"Mar"_s, u"Apr"_s, u"May"_s, u"Jun"_s,
                                 u"Jul"_s, u"Aug"_s, u"Sep"_s, u"Oct"_s, u"Nov"_s, u"Dec"_s};

// Weekdays Monday first, Sunday last.
QList<qint64> mondayFirst(QList<qint64> days) {
    std::stable_sort(days.begin(), days.end(), [](qint64 a, qint64 b) { return (a + 6) % 7 < (b + 6) % 7; });
    return days;
}

bool isWorkingWeek(const QList<qint64>& days) { return mondayFirst(days) == QList<qint64>{1, 2, 3, 4, 5}; }

// Names of weekday numbers; a number outside 0…6 has no name.
QStringList dayNames(const QList<qint64>& days, const QStringList& names) {
    QStringList named;
    for (const qint64 day : mondayFirst(days)) named.append(day >= 0 && day < 7 ? names[day] : QString());
    return named;
}

QString weekdayName(const QDateTime& date, const QStringList& names, const Calendar& calendar) {
    return names[calendar.weekday(date) - 1];
}

QString clockText(qint64 minute) {
    if (minute >= 1440) return u"24:00"_s;
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(minute / 60), static_cast<long long>(minute % 60));
}

QString firstWord(const QString& text) { return text.split(u' ', Qt::SkipEmptyParts).value(0); }

QString replaced(QString text, const QString& pattern, const QString& after) {
    return text.replace(caseSensitiveRegex(pattern), after);
}
}  // namespace

const QList<EndPreset>& endPresets() {
    static const QList<EndPreset> presets{
        {u"4w"_s, 4, u'w', u"4 weeks"_s},
        {u"8w"_s, 8, u'w', u"8 weeks"_s},
        {u"3m"_s, 3, u'm', u"3 months"_s},
    };
    return presets;
}

qint64 dayDistance(const QDateTime& from, const QDateTime& to, const Calendar& calendar) {
    const QDate a = calendar.dayOf(from);
    const QDate b = calendar.dayOf(to);
    return a.isValid() && b.isValid() ? a.daysTo(b) : 0;
}

QString dayLabel(const QDateTime& date, const QDateTime& now, const Calendar& calendar) {
    switch (dayDistance(now, date, calendar)) {
    case 0:
        return u"Today"_s;
    case 1:
        return u"Tomorrow"_s;
    default:
        return weekdayName(date, kEnglishWeekdays, calendar) + u' ' + QString::number(calendar.dayOf(date).day());
    }
}

QString durationText(qint64 minutes) {
    if (minutes < 60) return QString::number(minutes) + u'm';
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0) return QString::number(hours) + u'h';
    return QString::number(hours) + u"h "_s + QString::number(rest) + u'm';
}

QString ordinal(qint64 number) {
    const QString digits = QString::number(number);
    if (number == 11 || number == 12 || number == 13) return digits + u"th"_s;
    switch (number % 10) {
    case 3:
        return digits + u"rd"_s;
    case 2:
        return digits + u"nd"_s;
    case 1:
        return digits + u"st"_s;
    default:
        return digits + u"th"_s;
    }
}

QString repeatText(const Facts& facts, const Calendar& calendar) {
    if (!facts.repeat) return QString();
    const Repeat& rule = *facts.repeat;
    const qint64 every = rule.interval;
    QString text;
    switch (rule.freq) {
    case Freq::daily:
        text = every < 2 ? u"Every day"_s : u"Every "_s + QString::number(every) + u" days"_s;
        break;
    case Freq::weekly: {
        if (isWorkingWeek(rule.days) && every == 1) {
            text = u"Every weekday"_s;
            break;
        }
        const QString days = dayNames(rule.days, kEnglishWeekdays).join(u", "_s);
        if (every == 2)
            text = u"Every other week on "_s + days;
        else if (every < 2)
            text = u"Every "_s + days;
        else
            text = u"Every "_s + QString::number(every) + u" weeks on "_s + days;
        break;
    }
    case Freq::monthly: {
        const QString day = ordinal(calendar.dayOf(facts.day).day());
        text =
            every < 2 ? u"Monthly on the "_s + day : u"Every "_s + QString::number(every) + u" months on the "_s + day;
        break;
    }
    }
    if (facts.count) {
        text += u", "_s + QString::number(*facts.count) + u" times"_s;
    } else if (facts.until) {
        const QDate until = calendar.dayOf(*facts.until);
        text += u" until "_s + kEnglishMonths.value(until.month() - 1) + u' ' + QString::number(until.day());
    }
    return text;
}

RepeatKind repeatKind(const std::optional<Repeat>& repeat) {
    if (!repeat) return RepeatKind::never;
    switch (repeat->freq) {
    case Freq::daily:
        return RepeatKind::daily;
    case Freq::monthly:
        return RepeatKind::monthly;
    case Freq::weekly:
        return repeat->interval == 1 && isWorkingWeek(repeat->days) ? RepeatKind::weekdays : RepeatKind::weekly;
    }
    return RepeatKind::never;
}

QString endsKey(const Facts& facts) {
    const auto span =
        std::find_if(facts.spans.cbegin(), facts.spans.cend(), [](const Span& s) { return s.kind == SpanKind::ends; });
    if (span == facts.spans.cend()) return u"none"_s;
    if (span->ends && span->ends->kind == EndSpan::Kind::span) {
        for (const EndPreset& preset : endPresets()) {
            if (preset.count == span->ends->n && preset.unit == span->ends->unit) return preset.key;
        }
    }
    return u"custom"_s;
}

std::optional<QString> peopleTitle(const Facts& facts, const std::optional<QString>& ownName) {
    if (!facts.title.trimmed().isEmpty() || facts.guests.isEmpty()) return std::nullopt;
    QStringList names;
    if (ownName) names.append(firstWord(*ownName));
    for (const Guest& guest : facts.guests) {
        if (guest.contact) {
            const QString first = firstWord(guest.contact->name);
            names.append(first.isEmpty() ? guest.contact->name : first);
        } else if (guest.name) {
            names.append(*guest.name);
        } else if (guest.email) {
            names.append(guest.email->section(u'@', 0, 0));
        } else {
            names.append(u"?"_s);
        }
    }
    names.removeIf([](const QString& name) { return name.isEmpty(); });
    if (names.isEmpty()) return std::nullopt;
    if (names.size() == 1) return u"Meeting with "_s + names.first();
    const QString last = names.takeLast();
    return names.join(u", "_s) + u" and "_s + last;
}

QString dayWords(const QDateTime& date, const QDateTime& now, bool italian, const Calendar& calendar) {
    const qint64 distance = dayDistance(now, date, calendar);
    if (distance == 0) return italian ? u"oggi"_s : u"today"_s;
    if (distance == 1) return italian ? u"domani"_s : u"tomorrow"_s;
    if (distance >= 2 && distance <= 6)
        return italian ? weekdayName(date, kItalianWeekdays, calendar)
                       : weekdayName(date, kEnglishWeekdays, calendar).toLower();
    const QDate day = calendar.dayOf(date);
    if (italian) return QString::number(day.day()) + u'/' + QString::number(day.month());
    return kEnglishMonths.value(day.month() - 1).toLower() + u' ' + QString::number(day.day());
}

QString timeWords(qint64 minute, bool italian) { return (italian ? u"alle "_s : u"at "_s) + clockText(minute); }

QString rangeWords(qint64 start, qint64 end) { return clockText(start) + u'-' + clockText(end); }

QString lengthWords(qint64 minutes) {
    if (minutes <= 59) return QString::number(minutes) + u'm';
    const qint64 rest = minutes % 60;
    QString text = QString::number(minutes / 60) + u'h';
    if (rest != 0) text += QString::asprintf("%02lld", static_cast<long long>(rest));
    return text;
}

QString repeatWords(RepeatKind kind, const QList<qint64>& days, bool italian) {
    switch (kind) {
    case RepeatKind::never:
        return QString();
    case RepeatKind::daily:
        return italian ? u"ogni giorno"_s : u"every day"_s;
    case RepeatKind::weekdays:
        return italian ? u"ogni giorno feriale"_s : u"every weekday"_s;
    case RepeatKind::weekly:
        if (italian) return u"ogni "_s + dayNames(days, kItalianWeekdays).join(u", "_s);
        return u"every "_s + dayNames(days, kEnglishWeekdays).join(u", "_s).toLower();
    case RepeatKind::monthly:
        return italian ? u"ogni mese"_s : u"every month"_s;
    }
    return QString();
}

QString endsWords(const QString& presetKey, bool italian) {
    for (const EndPreset& preset : endPresets()) {
        if (preset.key != presetKey) continue;
        const bool weeks = preset.unit == u'w';
        const QString count = QString::number(preset.count);
        if (italian) return u"per "_s + count + u' ' + (weeks ? u"settimane"_s : u"mesi"_s);
        return u"for "_s + count + u' ' + (weeks ? u"weeks"_s : u"months"_s);
    }
    return QString();
}

QString tidySpaces(const QString& text) {
    QString tidy = replaced(text, uR"re([ \t]{2,})re"_s, u" "_s);
    tidy = replaced(std::move(tidy), uR"re(^ +)re"_s, QString());
    return replaced(std::move(tidy), uR"re( +$)re"_s, QString());
}

QString replaceSpan(const QString& text, const Span& span, const QString& phrase) {
    const QString before = text.left(span.s);
    const QString after = text.mid(std::min<qint64>(span.e, text.size()));
    QString middle = u" "_s;
    if (!phrase.isEmpty()) middle = (span.s == 0 ? QString() : u" "_s) + phrase + u' ';
    return tidySpaces(before + middle + after);
}

QString appendPhrase(const QString& text, const QString& phrase) {
    QString joined = replaced(text, uR"re(\s+$)re"_s, QString()) + u' ' + phrase;
    return tidySpaces(replaced(std::move(joined), uR"re(^\s+)re"_s, QString()));
}

QString setPhrase(const QString& text, const Facts& facts, const QSet<SpanKind>& kinds, const QString& phrase) {
    for (const Span& span : facts.spans) {
        if (kinds.contains(span.kind)) return replaceSpan(text, span, phrase);
    }
    return phrase.isEmpty() ? text : appendPhrase(text, phrase);
}

QString removeGuest(const QString& text, const Facts& facts, const Guest& guest) {
    const QString key = guest.key();
    const auto span = std::find_if(facts.spans.cbegin(), facts.spans.cend(), [&key](const Span& s) {
        return s.kind == SpanKind::guest &&
               std::any_of(s.guests.cbegin(), s.guests.cend(), [&key](const Guest& g) { return g.key() == key; });
    });
    if (span == facts.spans.cend()) return text;
    QStringList tokens;
    for (const Guest& other : span->guests) {
        if (other.key() == key) continue;
        if (other.contact)
            tokens.append(u'@' + other.contact->handle);
        else if (other.email)
            tokens.append(*other.email);
        else
            tokens.append(u'@' + lowerCased(other.name.value_or(QString())));
    }
    const QString without = replaceSpan(text, *span, QString());
    return tokens.isEmpty() ? without : appendPhrase(without, tokens.join(u' '));
}

QList<qint64> freeStarts(qint64 length, qint64 from, qint64 limit, const QList<std::pair<qint64, qint64>>& busy) {
    constexpr qint64 kEarliest = 480;
    constexpr qint64 kLatestEnd = 1140;
    QList<qint64> starts;
    if (from > kLatestEnd) return starts;  // no start there can end by 19:00
    // Up to the next half hour (the division rounds towards zero, so negative times step back).
    qint64 t = from % 30 == 0 ? from : from - from % 30 + (from > 0 ? 30 : 0);
    while (true) {
        qint64 end = 0;
        // A start after 19:00 never fits, whatever the length says.
        if (t > kLatestEnd || __builtin_add_overflow(t, length, &end) || end > kLatestEnd) break;
        if (qint64(starts.size()) >= limit) break;
        const bool free = std::none_of(busy.cbegin(), busy.cend(),
                                       [&](const auto& pair) { return t < pair.second && pair.first < end; });
        if (t >= kEarliest && free) {
            starts.append(t);
            t += std::max<qint64>(length, 30);
        } else {
            t += 30;
        }
    }
    return starts;
}

}  // namespace velmora::QuickSentence
