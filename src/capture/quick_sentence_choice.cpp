#include "capture/quick_sentence_choice.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "capture/quick_sentence_occurrences.h"
#include "capture/quick_sentence_rules.h"
#include "capture/quick_sentence_scan.h"
#include "capture/quick_sentence_texts.h"

namespace velmora::QuickSentence {
using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kShortestEvent = 5;
constexpr qint64 kLatestEnd = 1440;
constexpr int kMostRemovals = 10;

bool widens(SpanKind kind) {
    switch (kind) {
    case SpanKind::guest:
    case SpanKind::video:
    case SpanKind::day:
    case SpanKind::time:
    case SpanKind::range:
    case SpanKind::dur:
    case SpanKind::area:
    case SpanKind::ends:
        return true;
    case SpanKind::allday:
    case SpanKind::repeat:
    case SpanKind::color:
        return false;
    }
    return false;
}

bool overlap(const Span& a, const Span& b) { return a.s < b.e && b.s < a.e; }

const Span* firstOf(const QList<Span>& spans, SpanKind kind) {
    const auto found =
        std::find_if(spans.cbegin(), spans.cend(), [kind](const Span& span) { return span.kind == kind; });
    return found == spans.cend() ? nullptr : &*found;
}

qint64 saturatedSum(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// Stretches a kept span over the connector word just before it, unless another kept span lies
// in the way.
void widenOverConnectors(const QString& text, QList<Span>& kept) {
    const QRegularExpression connector =
        regex(uR"re((?:^|\s)((?:with|con|on|il|at|alle|per|for|in|su|via|from|da)\s+)$)re"_s);
    for (Span& span : kept) {
        if (!widens(span.kind)) continue;
        const QRegularExpressionMatch match = connector.match(QStringView(text).left(span.s));
        if (!match.hasMatch()) continue;
        const qint64 start = span.s - match.capturedLength(1);
        const bool blocked = std::any_of(kept.cbegin(), kept.cend(), [&](const Span& other) {
            return !(other == span) && other.e > start && other.s < span.s;
        });
        if (!blocked) span.s = start;
    }
}

// The repetition's last day from its end phrase; the day when the calendar cannot step there.
void readEnd(const EndSpan& end, const Repeat& rule, const Calendar& calendar, Facts& facts) {
    const auto daysOn = [&](qint64 n, qint64 perUnit) -> QDateTime {
        qint64 days = 0;
        if (__builtin_mul_overflow(n, perUnit, &days) || __builtin_sub_overflow(days, 1, &days)) return facts.day;
        return calendar.adding(days, CalendarUnit::day, facts.day).value_or(facts.day);
    };
    switch (end.kind) {
    case EndSpan::Kind::until:
        facts.until = end.date;
        return;
    case EndSpan::Kind::span:
        if (end.unit == u'w') {
            facts.until = daysOn(end.n, 7);
        } else if (end.unit == u'd') {
            facts.until = daysOn(end.n, 1);
        } else if (const auto months = calendar.adding(end.n, CalendarUnit::month, facts.day)) {
            facts.until = calendar.adding(-1, CalendarUnit::day, *months).value_or(*months);
        }
        return;
    case EndSpan::Kind::count: {
        facts.count = end.n;
        const QList<QDateTime> days =
            occurrences(rule.freq, rule.interval, rule.days, facts.day, std::nullopt, end.n, 400, calendar);
        if (!days.isEmpty()) facts.until = days.last();
        return;
    }
    }
}

void readRepeat(const QList<Span>& spans, const Base& base, const Calendar& calendar, Facts& facts) {
    QList<const Span*> repeats;
    for (const Span& span : spans) {
        if (span.kind == SpanKind::repeat) repeats.append(&span);
    }
    if (repeats.isEmpty()) return;
    const auto dayCount = [](const Span* span) { return span->repeat ? span->repeat->days.size() : 0; };
    std::stable_sort(repeats.begin(), repeats.end(),
                     [&](const Span* a, const Span* b) { return dayCount(a) > dayCount(b); });
    if (!repeats.first()->repeat) return;

    Repeat rule = *repeats.first()->repeat;
    if (rule.freq == Freq::weekly) {
        if (rule.days.isEmpty()) rule.days = {calendar.weekday(facts.day) - 1};
        if (!facts.hasSpan(SpanKind::day)) {
            const QDateTime from = calendar.startOfDay(base.day);
            for (qint64 ahead = 0; ahead < 7; ++ahead) {
                const QDateTime day = calendar.adding(ahead, CalendarUnit::day, from).value_or(from);
                if (rule.days.contains(calendar.weekday(day) - 1)) {
                    facts.day = calendar.startOfDay(day);
                    break;
                }
            }
        }
    } else {
        rule.days.clear();
    }
    facts.repeat = rule;
    if (const Span* end = firstOf(spans, SpanKind::ends); end && end->ends) readEnd(*end->ends, rule, calendar, facts);
}
}  // namespace

Pick findSpans(const QString& text, BlockDraft::Kind kind, const Context& context) {
    const QList<Span> candidates = scan(text, context);
    QList<qsizetype> order(candidates.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const Span& x = candidates[a];
        const Span& y = candidates[b];
        if (x.prio != y.prio) return x.prio < y.prio;
        if (x.s != y.s) return x.s < y.s;
        return x.e - x.s > y.e - y.s;
    });

    const QList<SpanKind>& used = kindsByBlock(kind);
    Pick pick;
    for (const qsizetype index : order) {
        const Span& candidate = candidates[index];
        if (!used.contains(candidate.kind)) {
            if (!candidate.bare) pick.foreign.append(candidate);
        } else if (std::none_of(pick.spans.cbegin(), pick.spans.cend(),
                                [&](const Span& kept) { return overlap(kept, candidate); })) {
            pick.spans.append(candidate);
        }
    }
    if (!firstOf(pick.spans, SpanKind::repeat))
        pick.spans.removeIf([](const Span& span) { return span.kind == SpanKind::ends; });

    widenOverConnectors(text, pick.spans);
    std::stable_sort(pick.spans.begin(), pick.spans.end(), [](const Span& a, const Span& b) { return a.s < b.s; });
    pick.italian = std::any_of(pick.spans.cbegin(), pick.spans.cend(), [&](const Span& span) {
        return italianWords().match(QStringView(text).mid(span.s, span.e - span.s)).hasMatch();
    });
    pick.title = cleanTitle(text, pick.spans, kind);
    return pick;
}

Facts read(const Pick& pick, const Base& base, const Context& context) {
    const Calendar& calendar = context.calendar;
    Facts facts;
    facts.day = calendar.startOfDay(base.day);
    facts.start = base.start;
    facts.title = pick.title;
    facts.spans = pick.spans;
    facts.foreign = pick.foreign;
    facts.italian = pick.italian;

    if (const Span* day = firstOf(pick.spans, SpanKind::day); day && day->date) facts.day = *day->date;

    qint64 end = 0;
    if (const Span* range = firstOf(pick.spans, SpanKind::range); range && range->range) {
        facts.start = range->range->lowerBound;
        end = range->range->upperBound;
    } else {
        if (const Span* time = firstOf(pick.spans, SpanKind::time); time && time->minute) facts.start = *time->minute;
        const Span* length = firstOf(pick.spans, SpanKind::dur);
        end = saturatedSum(facts.start, length && length->minutes ? *length->minutes : base.end - base.start);
    }
    facts.end = std::min(std::max(end, saturatedSum(facts.start, kShortestEvent)), kLatestEnd);
    facts.allDay = facts.hasSpan(SpanKind::allday);

    QSet<QString> seen;
    for (const Span& span : pick.spans) {
        if (span.kind != SpanKind::guest) continue;
        for (const Guest& guest : span.guests) {
            const QString key = guest.key();
            if (seen.contains(key)) continue;
            seen.insert(key);
            facts.guests.append(guest);
        }
    }
    if (const Span* video = firstOf(pick.spans, SpanKind::video)) facts.video = video->video;
    readRepeat(pick.spans, base, calendar, facts);
    if (const Span* area = firstOf(pick.spans, SpanKind::area)) facts.area = area->area;
    if (const Span* color = firstOf(pick.spans, SpanKind::color)) facts.color = color->color;
    return facts;
}

Facts readTask(const QString& text, const Base& base, const Context& context) {
    Pick pick = findSpans(text, BlockDraft::Kind::task, context);
    const QRegularExpression deadline = regex(
        uR"re((?:^|[^\p{L}\d])(?:entro|by|due|before|prima\s+di|until|till|through|fino\s+(?:a|al|alla|all')|)re"
        uR"re(scadenza|deadline)\s*(?:(?:il|the|on|del|l')\s*)?$)re"_s);
    QList<Span> kept;
    bool deadlineDay = false;
    for (const Span& span : pick.spans) {
        if ((span.kind == SpanKind::day || span.kind == SpanKind::time) &&
            deadline.match(QStringView(text).left(span.s)).hasMatch()) {
            deadlineDay = deadlineDay || span.kind == SpanKind::day;
            continue;
        }
        kept.append(span);
    }
    if (deadlineDay) kept.removeIf([](const Span& span) { return span.kind == SpanKind::time; });
    pick.title = cleanTitle(text, kept, BlockDraft::Kind::task);
    pick.spans = std::move(kept);
    return read(pick, base, context);
}

QString removeSpans(const QString& text, BlockDraft::Kind kind, const Context& context, const QSet<SpanKind>& kinds) {
    QString current = text;
    for (int removed = 0; removed < kMostRemovals; ++removed) {
        const Pick pick = findSpans(current, kind, context);
        const auto found = std::find_if(pick.spans.cbegin(), pick.spans.cend(),
                                        [&kinds](const Span& span) { return kinds.contains(span.kind); });
        if (found == pick.spans.cend()) return current;
        current = replaceSpan(current, *found, QString());
    }
    return current;
}

}  // namespace velmora::QuickSentence
