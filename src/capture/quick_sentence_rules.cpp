#include "capture/quick_sentence_rules.h"

#include <QRegularExpressionMatchIterator>
#include <QStringView>

#include "capture/quick_sentence_days.h"
#include "capture/quick_sentence_guests.h"
#include "capture/regex_cache.h"
#include "capture/text_forms.h"

namespace velmora::QuickSentence {
using namespace Qt::StringLiterals;

namespace {
// The words a title may not end with (nor, for events, begin with).
const QString kConnectors = u"(?:with|con|and|e|at|alle|on|su|per|for|from|da|il)"_s;

enum class Effect { other, number, workingDays, weekday, days, weeks, months };

struct SubPhrase {
    QString pattern;
    Effect effect;
};

const QList<SubPhrase>& subPhrases() {
    static const QList<SubPhrase> rows{
        {uR"re(^\s+(?:other|altro|altra)(?![\p{L}\d]))re"_s, Effect::other},
        {uR"re(^\s+(\d+)(?=\s+(?:days?|weeks?|months?|giorni|settiman\p{L}*|mes[ei])))re"_s, Effect::number},
        {uR"re(^\s+(?:weekdays?|workdays?|giorni feriali|giorno feriale|feriali)(?![\p{L}\d]))re"_s,
         Effect::workingDays},
        {uR"re(^(?:\s*[,&]\s*|\s+(?:and|e|on|il|di)\s+|\s+)()re"_s + weekdayAlternation() + uR"re()(?![\p{L}\d]))re"_s,
         Effect::weekday},
        {uR"re(^\s+(?:days?|giorni|giorno)(?![\p{L}\d]))re"_s, Effect::days},
        {uR"re(^\s+(?:weeks?|settimane|settimana)(?![\p{L}\d]))re"_s, Effect::weeks},
        {uR"re(^\s+(?:months?|mesi|mese)(?![\p{L}\d]))re"_s, Effect::months},
    };
    return rows;
}

// Applies the first sub-phrase that begins the rest of the text; its length, or 0 when none does.
qsizetype readSubPhrase(QStringView rest, Repeat& rule, bool& hasFreq) {
    for (const SubPhrase& row : subPhrases()) {
        const QRegularExpressionMatch match = regex(row.pattern).match(rest);
        if (!match.hasMatch()) continue;
        switch (row.effect) {
        case Effect::other:
            rule.interval = 2;
            break;
        case Effect::number: {
            const auto number = decimalInteger(match.captured(1));
            rule.interval = number && *number >= 2 ? *number : 1;
            break;
        }
        case Effect::workingDays:
            rule.freq = Freq::weekly;
            rule.days = {1, 2, 3, 4, 5};
            hasFreq = true;
            break;
        case Effect::weekday: {
            rule.freq = Freq::weekly;
            hasFreq = true;
            const auto day = weekdayWords().constFind(canonicalForm(lowerCased(match.captured(1))));
            if (day != weekdayWords().cend() && !rule.days.contains(*day)) rule.days.append(*day);
            break;
        }
        case Effect::days:
            rule.freq = Freq::daily;
            hasFreq = true;
            break;
        case Effect::weeks:
            rule.freq = Freq::weekly;
            hasFreq = true;
            break;
        case Effect::months:
            rule.freq = Freq::monthly;
            hasFreq = true;
            break;
        }
        return match.capturedLength(0);
    }
    return 0;
}

QString replacedAll(QString text, const QRegularExpression& rx, const QString& after = QString()) {
    return text.replace(rx, after);
}

QString collapsedAndTrimmed(QString text) {
    text.replace(caseSensitiveRegex(uR"re(\s+)re"_s), u" "_s);
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == u' ') ++start;
    while (end > start && text[end - 1] == u' ') --end;
    return text.mid(start, end - start);
}
}  // namespace

void everyRules(const QString& text, QList<Span>& spans) {
    QRegularExpressionMatchIterator triggers =
        regex(uR"re((?<![\p{L}\d])(?:every|each|ogni|tutti i|tutte le)(?![\p{L}\d]))re"_s).globalMatch(text);
    while (triggers.hasNext()) {
        const QRegularExpressionMatch trigger = triggers.next();
        Repeat rule;
        bool hasFreq = false;
        qsizetype p = trigger.capturedEnd(0);
        while (const qsizetype length = readSubPhrase(QStringView(text).mid(p), rule, hasFreq)) p += length;
        if (!hasFreq) continue;
        Span span;
        span.s = trigger.capturedStart(0);
        span.e = p;
        span.kind = SpanKind::repeat;
        span.prio = 2;
        span.repeat = rule;
        spans.append(span);
    }
}

std::optional<qint64> clockMinute(const std::optional<QString>& hourText, const std::optional<QString>& minuteText,
                                  const std::optional<QString>& ampm) {
    if (!hourText || hourText->isEmpty()) return std::nullopt;
    auto hour = decimalInteger(*hourText);
    if (!hour) return std::nullopt;
    const std::optional<qint64> readMinute = minuteText ? decimalInteger(*minuteText) : std::nullopt;
    const qint64 minute = readMinute.value_or(0);
    if (*hour > 23 || minute > 59) return std::nullopt;
    if (ampm) {
        const QString marker = lowerCased(*ampm);
        if (marker == u"pm"_s && *hour <= 11)
            *hour += 12;
        else if (marker == u"am"_s && *hour == 12)
            *hour = 0;
    } else if (*hour >= 1 && *hour <= 6) {
        *hour += 12;
    }
    return *hour * 60 + minute;
}

qint64 skipSurname(const QString& text, qint64 position, const Contact& contact) {
    QStringList keys;
    for (const QString& piece : whiteSpaceWords(contact.fullName.value_or(QString()))) keys.append(nameKey(piece));
    if (!keys.isEmpty()) keys.removeFirst();
    const QRegularExpression word = regex(uR"re(^\s+(\p{L}[\p{L}'’]*)(?![\p{L}\d@]))re"_s);
    for (const QString& key : keys) {
        if (position > text.size()) break;
        const QRegularExpressionMatch match = word.match(QStringView(text).mid(position));
        if (!match.hasMatch() || match.capturedStart(1) < 0) break;
        if (nameKey(match.captured(1)) != key) break;
        position += match.capturedLength(0);
    }
    return position;
}

void collect(const QString& pattern, SpanKind kind, qint64 prio, const SpanMaker& maker, const QString& text,
             const TextRange& range, QList<Span>& spans) {
    const qsizetype end = std::clamp<qsizetype>(range.end, 0, text.size());
    const qsizetype start = std::clamp<qsizetype>(range.start, 0, end);
    QRegularExpressionMatchIterator matches = regex(pattern).globalMatch(QStringView(text).left(end), start);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        std::optional<Span> span = maker(match);
        if (!span) continue;
        span->s = match.capturedStart(0);
        span->e = match.capturedEnd(0);
        span->kind = kind;
        span->prio = prio;
        spans.append(*std::move(span));
    }
}

void colorSpans(const QString& pattern, SpanKind kind, qint64 prio, const QString& text, const TextRange& range,
                QList<Span>& spans) {
    const auto maker = [&text](const QRegularExpressionMatch& match) -> std::optional<Span> {
        const auto word = Rx::group(match, 1, text);
        if (!word) return std::nullopt;
        const auto color = colorNamed(*word);
        if (!color) return std::nullopt;
        Span span;
        span.color = color;
        return span;
    };
    collect(pattern, kind, prio, maker, text, range, spans);
}

std::optional<Color> colorNamed(const QString& word) {
    const QString lower = lowerCased(word);
    for (const Color& color : colors()) {
        if (canonicallyEqual(color.name, lower) || canonicallyEqual(color.it, lower)) return color;
    }
    return std::nullopt;
}

QString cleanTitle(const QString& text, const QList<Span>& spans, BlockDraft::Kind kind) {
    QString title;
    qint64 cursor = 0;
    for (const Span& span : spans) {
        if (span.s > cursor) title += text.mid(cursor, span.s - cursor);
        title += u' ';
        cursor = std::max(cursor, span.e);
    }
    if (cursor < text.size()) title += text.mid(cursor);
    title = collapsedAndTrimmed(std::move(title));

    const QRegularExpression trailingPunctuation = caseSensitiveRegex(uR"re([\s,;:·]+$)re"_s);
    const QRegularExpression leadingPunctuation = caseSensitiveRegex(uR"re(^[\s,;:·]+)re"_s);
    const QRegularExpression trailingConnector = regex(uR"re(\s+)re"_s + kConnectors + u"$"_s);
    for (int round = 0; round < 3; ++round) {
        title = replacedAll(std::move(title), trailingPunctuation);
        title = replacedAll(std::move(title), leadingPunctuation);
        title = replacedAll(std::move(title), trailingConnector);
    }

    switch (kind) {
    case BlockDraft::Kind::slot:
        title = collapsedAndTrimmed(replacedAll(std::move(title), regex(uR"re((?<![\p{L}\d])slot(?![\p{L}\d]))re"_s)));
        break;
    case BlockDraft::Kind::event: {
        title = collapsedAndTrimmed(replacedAll(
            std::move(title), regex(uR"re((?<![\p{L}\d])(?:event|events|evento|eventi)(?![\p{L}\d]))re"_s)));
        const QRegularExpression leadingConnector = regex(u"^"_s + kConnectors + uR"re(\s+)re"_s);
        const QRegularExpression loneConnector = regex(u"^"_s + kConnectors + u"$"_s);
        for (int round = 0; round < 2; ++round) {
            title = replacedAll(std::move(title), leadingConnector);
            title = replacedAll(std::move(title), trailingConnector);
            title = replacedAll(std::move(title), loneConnector);
        }
        break;
    }
    case BlockDraft::Kind::task:
        break;
    }
    return title;
}

}  // namespace velmora::QuickSentence
