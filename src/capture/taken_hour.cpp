#include "capture/taken_hour.h"

#include <algorithm>

#include "models/clock_text.h"

namespace velmora {
using namespace Qt::StringLiterals;

void sortByStart(QList<FreeSlots::Interval>& intervals) {
    std::stable_sort(intervals.begin(), intervals.end(),
                     [](const FreeSlots::Interval& a, const FreeSlots::Interval& b) { return a.start < b.start; });
}

namespace TakenHour {
namespace {

constexpr qint64 kQuarterSeconds = 900;
constexpr qint64 kShortestSearchMinutes = 15;
constexpr int kDaysAhead = 7;
constexpr int kDayOpens = 9;
constexpr int kDayCloses = 19;

bool overlaps(const QDateTime& start, const QDateTime& end, const QDateTime& from, const QDateTime& to) {
    return start < to && end > from;
}

// Up to the next quarter hour from midnight of the user's own calendar, whatever calendar the
// search runs in: offered hours line up with the user's clock.
QDateTime quarterRounded(const QDateTime& instant) {
    const QDateTime midnight = Calendar::current().startOfDay(instant);
    const qint64 seconds = midnight.secsTo(instant);
    return midnight.addSecs((seconds + kQuarterSeconds - 1) / kQuarterSeconds * kQuarterSeconds);
}

QDateTime clockOn(const QDateTime& day, int hour, const Calendar& calendar) {
    return calendar.bySettingTime(hour, 0, 0, day).value_or(calendar.startOfDay(day));
}

struct Window {
    QDateTime start;
    QDateTime limit;
};

// The asked day runs from the asked time to 19:00, or to midnight when asked from 19:00 on.
Window askedDay(const QDateTime& asked, const Calendar& calendar) {
    const QDateTime dayStart = calendar.startOfDay(asked);
    const QDateTime closes = clockOn(dayStart, kDayCloses, calendar);
    const QDateTime next = calendar.adding(1, CalendarUnit::day, dayStart).value_or(dayStart);
    return {asked, asked >= closes ? calendar.startOfDay(next) : closes};
}

// Day k after the asked one, 09:00 to 19:00 (from the asked time when that falls in the day).
std::optional<Window> laterDay(const QDateTime& asked, int k, const Calendar& calendar) {
    const auto day = calendar.adding(k, CalendarUnit::day, calendar.startOfDay(asked));
    if (!day) return std::nullopt;
    const QDateTime opens = clockOn(*day, kDayOpens, calendar);
    const QDateTime begin = calendar.dayOf(*day) == calendar.dayOf(asked) && asked >= opens ? asked : opens;
    return Window{begin, clockOn(*day, kDayCloses, calendar)};
}

std::optional<QDateTime> searchIn(const Window& window, qint64 searchSeconds, const QList<FreeSlots::Interval>& sorted) {
    QDateTime cursor = quarterRounded(window.start);
    for (const FreeSlots::Interval& interval : sorted) {
        if (overlaps(interval.start, interval.end, cursor, cursor.addSecs(searchSeconds))) cursor = quarterRounded(interval.end);
    }
    if (cursor.addSecs(searchSeconds) <= window.limit) return cursor;
    return std::nullopt;
}

QList<FreeSlots::Interval> sortedBusy(const QList<FreeSlots::Interval>& busy) {
    QList<FreeSlots::Interval> merged = FreeSlots::merge(busy);
    sortByStart(merged);
    return merged;
}

qint64 searchSeconds(qint64 minutes) { return std::max(minutes, kShortestSearchMinutes) * 60; }

QList<FreeSlots::Interval> intervalsOf(const QList<ConnectedEvents::Busy>& entries) {
    QList<FreeSlots::Interval> out;
    out.reserve(entries.size());
    for (const ConnectedEvents::Busy& entry : entries) out.append({entry.start, entry.end});
    return out;
}

}  // namespace

std::optional<QDateTime> firstFreeStart(const QDateTime& asked, qint64 minutes, const QList<FreeSlots::Interval>& busy,
                                        const Calendar& calendar) {
    const QDateTime end = asked.addSecs(minutes * 60);
    const bool taken = std::any_of(busy.begin(), busy.end(), [&](const FreeSlots::Interval& interval) {
        return overlaps(interval.start, interval.end, asked, end);
    });
    if (!taken) return asked;
    const QList<FreeSlots::Interval> sorted = sortedBusy(busy);
    const qint64 span = searchSeconds(minutes);
    if (auto found = searchIn(askedDay(asked, calendar), span, sorted)) return found;
    for (int k = 1; k <= kDaysAhead; ++k) {
        const auto window = laterDay(asked, k, calendar);
        if (!window) continue;
        if (auto found = searchIn(*window, span, sorted)) return found;
    }
    return std::nullopt;
}

QList<QDateTime> freeStarts(const QDateTime& asked, qint64 minutes, const QList<FreeSlots::Interval>& busy,
                            qsizetype wanted, const Calendar& calendar) {
    const QList<FreeSlots::Interval> sorted = sortedBusy(busy);
    const qint64 span = searchSeconds(minutes);
    QList<QDateTime> found;
    if (auto start = searchIn(askedDay(asked, calendar), span, sorted)) found.append(*start);
    for (int k = 1; k <= kDaysAhead && found.size() < wanted; ++k) {
        const auto window = laterDay(asked, k, calendar);
        if (!window) continue;
        if (auto start = searchIn(*window, span, sorted)) found.append(*start);
    }
    return found;
}

std::optional<Choices> choices(const QList<Item>& items, const BusyMap& busy, const Calendar& calendar) {
    qsizetype dated = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items[i].start) continue;
        if (dated >= 0) return std::nullopt;
        dated = i;
    }
    if (dated < 0) return std::nullopt;
    const Item& item = items[dated];
    if (!item.owner || !busy.contains(*item.owner)) return std::nullopt;
    const QList<ConnectedEvents::Busy>& entries = busy[*item.owner];
    const QDateTime end = item.start->addSecs(item.minutes * 60);
    QList<ConnectedEvents::Busy> with;
    for (const ConnectedEvents::Busy& entry : entries) {
        if (overlaps(entry.start, entry.end, *item.start, end)) with.append(entry);
    }
    if (with.isEmpty()) return std::nullopt;
    std::stable_sort(with.begin(), with.end(),
                     [](const ConnectedEvents::Busy& a, const ConnectedEvents::Busy& b) { return a.start < b.start; });
    return Choices{
        .index = dated,
        .asked = *item.start,
        .minutes = item.minutes,
        .with = with,
        .hours = freeStarts(*item.start, item.minutes, intervalsOf(entries), 3, calendar),
    };
}

std::optional<CheckResult> check(const QList<Item>& items, const BusyMap& busy, const Calendar& calendar) {
    CheckResult result;
    BusyMap working = busy;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (!item.start || !item.owner || !working.contains(*item.owner)) continue;
        QList<ConnectedEvents::Busy>& entries = working[*item.owner];
        const QDateTime end = item.start->addSecs(item.minutes * 60);
        std::optional<ConnectedEvents::Busy> earliest;
        for (const ConnectedEvents::Busy& entry : entries) {
            if (!overlaps(entry.start, entry.end, *item.start, end)) continue;
            if (!earliest || entry.start < earliest->start) earliest = entry;
        }
        if (earliest) result.clashes.append({.index = i, .asked = *item.start, .owner = *item.owner, .with = *earliest});
        entries.append({u"segment-"_s + QString::number(i), item.title, *item.start, end});
    }
    if (result.clashes.isEmpty()) return std::nullopt;

    QHash<QUuid, QList<FreeSlots::Interval>> intervals;
    for (auto it = busy.begin(); it != busy.end(); ++it) intervals.insert(it.key(), intervalsOf(it.value()));
    qint64 shift = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (!item.start) continue;
        QDateTime placed = item.start->addSecs(shift);
        if (item.owner && intervals.contains(*item.owner)) {
            QList<FreeSlots::Interval>& owned = intervals[*item.owner];
            const auto found = firstFreeStart(placed, item.minutes, owned, calendar);
            if (!found) {
                result.moves.clear();
                return result;
            }
            placed = *found;
            owned.append({placed, placed.addSecs(item.minutes * 60)});
        }
        result.moves.insert(i, placed);
        shift = std::max(shift, item.start->secsTo(placed));
    }
    return result;
}

QList<NaturalTaskResult> applyMoves(const MoveTable& moves, QList<NaturalTaskResult> results) {
    for (auto it = moves.begin(); it != moves.end(); ++it) {
        if (it.key() >= 0 && it.key() < results.size()) results[it.key()].scheduledAt = it.value();
    }
    return results;
}

// ---- texts ----

QStringList busyLines(const Choices& choices, const Calendar& calendar) {
    QStringList lines;
    for (const ConnectedEvents::Busy& entry : choices.with)
        lines.append(entry.title + u" · "_s + clockText(entry.start, calendar) + u" to "_s + clockText(entry.end, calendar));
    return lines;
}

QString keepLabel(const Choices& choices, const Calendar& calendar) {
    if (choices.with.size() == 1)
        return u"Keep "_s + clockText(choices.asked, calendar) + u" beside "_s + choices.with.first().title;
    return u"Keep "_s + clockText(choices.asked, calendar) + u" anyway"_s;
}

QStringList choiceLabels(const Choices& choices, const QDateTime& now, const Calendar& calendar) {
    QStringList labels;
    for (const QDateTime& start : choices.hours) labels.append(dayClockText(start, now, calendar));
    labels.append(keepLabel(choices, calendar));
    return labels;
}

QString takenTitle(const QList<Clash>& clashes, const QHash<QUuid, QString>& names, const Calendar& calendar) {
    if (clashes.size() != 1) return QString::number(clashes.size()) + u" of these hours are taken"_s;
    const Clash& clash = clashes.first();
    if (const auto name = names.constFind(clash.owner); name != names.cend())
        return clockText(clash.asked, calendar) + u" is taken on "_s + *name + u"'s calendar"_s;
    return clockText(clash.asked, calendar) + u" is taken by "_s + clash.with.title;
}

QString takenWarning(const QList<Clash>& clashes, const MoveTable& moves, const QHash<QUuid, QString>& names,
                     const Calendar& calendar) {
    QStringList pieces;
    for (const Clash& clash : clashes) {
        QString piece;
        if (const auto name = names.constFind(clash.owner); name != names.cend()) piece = *name + u": "_s;
        piece += clash.with.title + u", "_s + clockText(clash.with.start, calendar) + u" to "_s +
                 clockText(clash.with.end, calendar);
        pieces.append(piece);
    }
    QString warning = pieces.join(u" · "_s);
    if (moves.isEmpty()) warning += u". No free hour in the week after."_s;
    return warning;
}

QStringList moveLabels(const QList<Clash>& clashes, const MoveTable& moves, const QList<std::optional<QDateTime>>& starts,
                       const QDateTime& now, const Calendar& calendar) {
    const QString keep = clashes.size() == 1 ? u"Keep "_s + dayClockText(clashes.first().asked, now, calendar)
                                             : u"Keep the hours as they are"_s;
    if (clashes.isEmpty() || !moves.contains(clashes.first().index)) return {keep};
    qsizetype moved = 0;
    for (auto it = moves.begin(); it != moves.end(); ++it) {
        const bool known = it.key() >= 0 && it.key() < starts.size();
        const std::optional<QDateTime> own = known ? starts[it.key()] : std::nullopt;
        if (own != it.value()) ++moved;
    }
    QString move = u"After it, "_s + dayClockText(moves.value(clashes.first().index), now, calendar);
    if (moved >= 2) move += u", the next ones slide too"_s;
    return {move, keep};
}

}  // namespace TakenHour
}  // namespace velmora
