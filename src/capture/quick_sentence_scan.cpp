#include "capture/quick_sentence_scan.h"

#include <QRegularExpressionMatchIterator>
#include <QStringView>

#include "capture/quick_sentence_days.h"
#include "capture/quick_sentence_guests.h"
#include "capture/quick_sentence_rules.h"
#include "capture/regex_cache.h"
#include "capture/text_forms.h"

namespace velmora::QuickSentence {
using namespace Qt::StringLiterals;

namespace {
// No letter or digit may touch a word from either side.
const QString kLead = uR"re((?<![\p{L}\d]))re"_s;
const QString kTrail = uR"re((?![\p{L}\d]))re"_s;
QString guarded(const QString& body) { return kLead + body + kTrail; }

const QString kEventWords = uR"re((?:event|events|evento|eventi))re"_s;
// The word after a connector is an address or a handle: its own passes read it.
const QString kAddressAhead = uR"re(^[@.\w+-]*@)re"_s;

// A number read from the text, or 0 when it does not fit 64 bits.
qint64 integerOrZero(const std::optional<QString>& digits) { return digits ? decimalInteger(*digits).value_or(0) : 0; }

class Scanner {
public:
    Scanner(const QString& text, const Context& context)
        : text_(text), context_(context), today_(context.calendar.startOfDay(context.now)) {}

    QList<Span> run() && {
        links();
        addresses();
        handles();
        withLists();
        bareNames(text_, context_.contacts, regex(guarded(kEventWords)).match(text_).hasMatch(), spans_);
        videoWords();
        allDayWords();
        everyRules(text_, spans_);
        repeatWords();
        untilDays();
        forLengths();
        countTimes();
        clockRanges();
        clockTimes();
        lengths();
        days();
        pass(uR"re((?<![\w])#([\p{L}\d][\p{L}\d-]*))re"_s, SpanKind::area, 2,
             [this](const auto& m) { return areaSpan(m); });
        colorSpans(uR"re((?<![\w])!(\p{L}+))re"_s, SpanKind::color, 2, text_, whole(), spans_);
        return std::move(spans_);
    }

private:
    TextRange whole() const { return {0, text_.size()}; }
    std::optional<QString> group(const QRegularExpressionMatch& match, int n) const {
        return Rx::group(match, n, text_);
    }
    QString matched(const QRegularExpressionMatch& match) const { return group(match, 0).value_or(QString()); }

    void pass(const QString& pattern, SpanKind kind, qint64 prio, const SpanMaker& maker) {
        collect(pattern, kind, prio, maker, text_, whole(), spans_);
    }

    static std::optional<Span> withDate(std::optional<QDateTime> date) {
        if (!date) return std::nullopt;
        return Span{.date = std::move(date)};
    }

    // A link runs from its scheme to the next white space.
    void links() {
        pass(uR"re(https?:\/\/[^\s]+)re"_s, SpanKind::video, 1, [this](const QRegularExpressionMatch& m) {
            const QString link = matched(m);
            const auto holds = [&link](const QString& host) {
                return regex(QRegularExpression::escape(host)).match(link).hasMatch();
            };
            if (holds(videoHosts().meet)) return std::optional(Span{.video = Video::meet()});
            if (holds(videoHosts().zoom)) return std::optional(Span{.video = Video::zoom(link)});
            return std::optional(Span{.video = Video::link(link)});
        });
    }

    // An address names the contact who has it, or a guest by address.
    void addresses() {
        pass(uR"re([\w.+-]+@[\w-]+(?:\.[\w-]+)+)re"_s, SpanKind::guest, 1, [this](const QRegularExpressionMatch& m) {
            const QString address = lowerCased(matched(m));
            for (const Contact& contact : context_.contacts) {
                if (lowerCased(contact.email) == address)
                    return std::optional(Span{.guests = {{contact, std::nullopt, std::nullopt}}});
            }
            return std::optional(Span{.guests = {{std::nullopt, address, std::nullopt}}});
        });
    }

    // "@" not inside an address or after a dot, then the handle.
    void handles() {
        pass(uR"re((?<![\w@.])@(\p{L}[\p{L}\d._-]*))re"_s, SpanKind::guest, 2,
             [this](const QRegularExpressionMatch& m) {
                 const QString handle = group(m, 1).value_or(QString());
                 if (const auto contact = contactByHandle(context_.contacts, handle, 2))
                     return std::optional(Span{.guests = {{contact, std::nullopt, std::nullopt}}});
                 return std::optional(Span{.guests = {{std::nullopt, std::nullopt, upperCasedFirst(handle)}}});
             });
    }

    // "with"/"con" and contacts joined by ",", "&", "and" or "e". A first name that is no
    // contact cancels the list; a later one ends it.
    void withLists() {
        const QRegularExpression firstName = regex(uR"re(^(\p{L}+))re"_s);
        const QRegularExpression nextName = regex(uR"re(^(?:\s*[,&]\s*|\s+(?:and|e)\s+)(\p{L}+))re"_s);
        const QRegularExpression addressAhead = regex(kAddressAhead);
        const auto from = [this](qint64 p) { return QStringView(text_).mid(p); };

        QRegularExpressionMatchIterator triggers = regex(uR"re((?<![\p{L}\d])(?:with|con)\s+)re"_s).globalMatch(text_);
        while (triggers.hasNext()) {
            const QRegularExpressionMatch trigger = triggers.next();
            qint64 p = trigger.capturedEnd(0);
            const QRegularExpressionMatch first = firstName.match(from(p));
            if (!first.hasMatch() || addressAhead.match(from(p)).hasMatch()) continue;
            const auto contact = contactByHandle(context_.contacts, first.captured(1), 3);
            if (!contact) continue;
            Span span{.guests = {{contact, std::nullopt, std::nullopt}}};
            p = skipSurname(text_, p + first.capturedLength(1), *contact);
            while (true) {
                const QRegularExpressionMatch next = nextName.match(from(p));
                if (!next.hasMatch()) break;
                const qint64 q = p + next.capturedEnd(0);
                if (addressAhead.match(from(q - next.capturedLength(1))).hasMatch()) break;
                const auto more = contactByHandle(context_.contacts, next.captured(1), 3);
                if (!more) break;
                span.guests.append({more, std::nullopt, std::nullopt});
                p = skipSurname(text_, q, *more);
            }
            span.s = trigger.capturedStart(0);
            span.e = p;
            span.kind = SpanKind::guest;
            span.prio = 3;
            spans_.append(span);
        }
    }

    void videoWords() {
        pass(
            guarded(
                uR"re((?:(?:on|su|via|in|con|with)\s+(?:google\s+)?meet|google meet|(?:(?:on|su|via|in|con|with)\s+)?zoom))re"_s),
            SpanKind::video, 3, [this](const QRegularExpressionMatch& m) {
                return std::optional(
                    Span{.video = lowerCased(matched(m)).contains(u"zoom"_s) ? Video::zoom() : Video::meet()});
            });
    }

    void allDayWords() {
        pass(guarded(uR"re((?:all[- ]day|tutto il giorno|tutta la giornata))re"_s), SpanKind::allday, 3,
             [](const QRegularExpressionMatch&) { return std::optional(Span()); });
    }

    void repeatWords() {
        pass(
            guarded(
                uR"re((?:daily|weekly|monthly|biweekly|fortnightly|on weekdays|weekdays|quotidianamente|giornaliero|settimanale|mensile))re"_s),
            SpanKind::repeat, 3, [this](const QRegularExpressionMatch& m) {
                const QString word = lowerCased(matched(m));
                Repeat rule;
                if (word.contains(u"daily"_s) || word.contains(u"quotid"_s) || word.contains(u"giornal"_s)) {
                    rule.freq = Freq::daily;
                } else if (word.contains(u"weekdays"_s)) {
                    rule.freq = Freq::weekly;
                    rule.days = {1, 2, 3, 4, 5};
                } else if (word.contains(u"month"_s) || word.contains(u"mensil"_s)) {
                    rule.freq = Freq::monthly;
                } else {
                    rule.freq = Freq::weekly;
                    rule.interval = word.startsWith(u"bi"_s) || word.startsWith(u"fort"_s) ? 2 : 1;
                }
                return std::optional(Span{.repeat = rule});
            });
    }

    void untilDays() {
        static const QString pattern =
            kLead + uR"re((?:until|till|through|fino alla|fino all'|fino al|fino a|entro il|entro)\s*()re"_s +
            untilTargetAlternation() + u")"_s + kTrail;
        pass(pattern, SpanKind::ends, 3, [this](const QRegularExpressionMatch& m) -> std::optional<Span> {
            const auto date = dayPhrase(group(m, 1).value_or(QString()), today_, context_.calendar);
            if (!date) return std::nullopt;
            return Span{.ends = EndSpan::until(*date)};
        });
    }

    void forLengths() {
        pass(guarded(uR"re((?:for|per)\s+(\d+)\s+(weeks?|settimane|days|giorni|months?|mesi))re"_s), SpanKind::ends, 3,
             [this](const QRegularExpressionMatch& m) {
                 const QString unit = lowerCased(group(m, 2).value_or(QString()));
                 const QChar letter = unit.startsWith(u'w') || unit.startsWith(u's')   ? u'w'
                                      : unit.startsWith(u'd') || unit.startsWith(u'g') ? u'd'
                                                                                       : u'm';
                 return std::optional(Span{.ends = EndSpan::span(integerOrZero(group(m, 1)), letter)});
             });
    }
    void countTimes() {
        pass(uR"re((?<![\p{L}\d])(?:(?:for|per)\s+)?(\d+)\s+(?:times|volte)(?![\p{L}\d]))re"_s, SpanKind::ends, 3,
             [this](const QRegularExpressionMatch& m) {
                 return std::optional(Span{.ends = EndSpan::count(integerOrZero(group(m, 1)))});
             });
    }

    // The end of a clock range gains twelve hours when it is not after the start ("5-7" is 17 to 19).
    void clockRanges() {
        static const QString pattern =
            uR"re((?<![\p{L}\d/.:])(?:(?:from|between|dalle|dall'|da|tra le)\s*)?)re"_s
            uR"re((\d{1,2})(?:[:.](\d{2}))?\s*(am|pm)?)re"_s
            uR"re(\s*(?:-|–|—|to|alle|until|till|a)\s*)re"_s
            uR"re((\d{1,2})(?:[:.](\d{2}))?\s*(am|pm)?)re"_s
            uR"re((?![\p{L}\d/]))re"_s;
        pass(pattern, SpanKind::range, 4, [this](const QRegularExpressionMatch& m) -> std::optional<Span> {
            const auto start = clockMinute(group(m, 1), group(m, 2), group(m, 3));
            auto end = clockMinute(group(m, 4), group(m, 5), group(m, 6));
            if (!start || !end) return std::nullopt;
            if (*start >= *end) *end += 720;
            if (*start >= *end || *end > 1440) return std::nullopt;
            Span span;
            span.range = ClockRange{*start, *end};
            return span;
        });
    }

    // Clock times need a lead-in word, a colon, "am"/"pm" or a noon word: a bare number is none.
    void clockTimes() {
        const auto minuteOf = [this](int hour, int minute, int ampm) {
            return [this, hour, minute, ampm](const QRegularExpressionMatch& m) -> std::optional<Span> {
                const auto value =
                    clockMinute(group(m, hour), minute > 0 ? group(m, minute) : std::optional(u"0"_s), group(m, ampm));
                if (!value) return std::nullopt;
                return Span{.minute = *value};
            };
        };
        pass(guarded(uR"re((?:at|alle|all'|ore|from|dalle|dall')\s*(\d{1,2})(?:[:.](\d{2}))?\s*(am|pm)?)re"_s),
             SpanKind::time, 5, minuteOf(1, 2, 3));
        pass(uR"re((?<![\p{L}\d])(\d{1,2}):(\d{2})\s*(am|pm)?(?![\p{L}\d]))re"_s, SpanKind::time, 5, minuteOf(1, 2, 3));
        pass(uR"re((?<![\p{L}\d])(\d{1,2})\s*(am|pm)(?![\p{L}\d]))re"_s, SpanKind::time, 5, minuteOf(1, 0, 2));
        pass(uR"re((?<![\p{L}\d])(?:(?:at|a)\s+)?(?:noon|midday|mezzogiorno)(?![\p{L}\d]))re"_s, SpanKind::time, 5,
             [](const QRegularExpressionMatch&) { return std::optional(Span{.minute = 720}); });
    }

    // Lengths whose minutes would leave 64 bits give no span.
    void lengths() {
        pass(guarded(uR"re((?:(?:for|per)\s+)?(\d+)\s*h\s*(\d{1,2})\s*(?:m|min)?)re"_s), SpanKind::dur, 5,
             [this](const QRegularExpressionMatch& m) -> std::optional<Span> {
                 qint64 minutes = 0;
                 if (__builtin_mul_overflow(integerOrZero(group(m, 1)), qint64(60), &minutes) ||
                     __builtin_add_overflow(minutes, integerOrZero(group(m, 2)), &minutes))
                     return std::nullopt;
                 return Span{.minutes = minutes};
             });
        pass(guarded(uR"re((?:(?:for|per)\s+)?(\d+(?:[.,]\d+)?)\s*(?:h|hr|hrs|hours?|ore|ora))re"_s), SpanKind::dur, 5,
             [this](const QRegularExpressionMatch& m) -> std::optional<Span> {
                 QString number = group(m, 1).value_or(QString());
                 number.replace(u',', u'.');
                 const auto minutes = roundedToInteger(decimalNumber(number).value_or(0) * 60);
                 if (!minutes) return std::nullopt;
                 return Span{.minutes = *minutes};
             });
        pass(guarded(uR"re((?:(?:for|per)\s+)?(\d+)\s*(?:m|min|mins|minutes?|minuti))re"_s), SpanKind::dur, 5,
             [this](const QRegularExpressionMatch& m) {
                 return std::optional(Span{.minutes = decimalInteger(group(m, 1).value_or(QString()))});
             });
        pass(
            guarded(uR"re((?:(?:for|per)\s+)?(?:half an hour|an hour|un'ora|un ora|mezz'ora|mezzora))re"_s),
            SpanKind::dur, 5, [this](const QRegularExpressionMatch& m) {
                const QString words = lowerCased(matched(m));
                return std::optional(Span{.minutes = words.contains(u"half"_s) || words.contains(u"mezz"_s) ? 30 : 60});
            });
    }

    void days() {
        pass(guarded(uR"re((?:next week|settimana prossima|la prossima settimana))re"_s), SpanKind::day, 6,
             [this](const QRegularExpressionMatch&) {
                 const qint64 weekday = context_.calendar.weekday(today_);
                 const qint64 ahead = (9 - weekday) % 7 == 0 ? 7 : (9 - weekday) % 7;
                 return withDate(context_.calendar.adding(ahead, CalendarUnit::day, today_).value_or(today_));
             });
        const auto dayWord = [this](const QRegularExpressionMatch& m) {
            return withDate(dayPhrase(group(m, 1).value_or(QString()), today_, context_.calendar));
        };
        static const QString relative = u"(?<![\\p{L}\\d])("_s + relativeDayAlternation() + u")"_s + kTrail;
        pass(relative, SpanKind::day, 6, dayWord);
        static const QString dates =
            kLead + uR"re((?:(?:on the|on|il|del)\s+)?()re"_s + dateAlternation() + u")"_s + kTrail;
        pass(dates, SpanKind::day, 6, dayWord);
        static const QString weekdays = kLead +
                                        uR"re((?:(?:on|next|this|prossimo|prossima|questo|questa)\s+)?(?:)re"_s +
                                        weekdayAlternation() + u")"_s + kTrail;
        pass(weekdays, SpanKind::day, 6, [this](const QRegularExpressionMatch& m) {
            const QString phrase = matched(m).remove(regex(uR"re(^on\s+)re"_s));
            return withDate(dayPhrase(phrase, today_, context_.calendar));
        });
    }

    // An existing area, or a new one named from the typed words.
    std::optional<Span> areaSpan(const QRegularExpressionMatch& m) const {
        const QString typed = group(m, 1).value_or(QString());
        Span span;
        if (const auto area = areaNamed(context_.areas, typed)) {
            span.area = area;
        } else {
            QString name = typed;
            name.replace(u'-', u' ');
            span.area = Area{std::nullopt, upperCasedFirst(name), u"#64748b"_s, true};
        }
        return span;
    }

    const QString& text_;
    const Context& context_;
    const QDateTime today_;
    QList<Span> spans_;
};
}  // namespace

const VideoHosts& videoHosts() {
    static const VideoHosts hosts{u"meet.google.com"_s, u"zoom.us"_s};
    return hosts;
}

QList<Span> scan(const QString& text, const Context& context) { return Scanner(text, context).run(); }

std::optional<BlockDraft::Kind> blockKind(const QString& text, const Context& context) {
    if (regex(guarded(u"slot"_s)).match(text).hasMatch()) return BlockDraft::Kind::slot;
    if (regex(guarded(kEventWords)).match(text).hasMatch()) return BlockDraft::Kind::event;
    if (regex(guarded(u"(?:call|meeting|riunione|chiamata|videochiamata|incontro|appuntamento)"_s))
            .match(text)
            .hasMatch())
        return BlockDraft::Kind::event;
    for (const Span& span : scan(text, context)) {
        if (span.kind == SpanKind::video) return BlockDraft::Kind::event;
        if (span.kind == SpanKind::guest && !span.bare &&
            !QStringView(text).mid(span.s, span.e - span.s).startsWith(u'@'))
            return BlockDraft::Kind::event;
    }
    return std::nullopt;
}

}  // namespace velmora::QuickSentence
