#include "capture/quick_sentence_occurrences.h"

#include "capture/quick_sentence_texts.h"

namespace velmora::QuickSentence {

namespace {
constexpr int kMostDaysLooked = 900;
constexpr qint64 kDefaultLimit = 400;
constexpr qint64 kYearOfDays = 364;
}  // namespace

QDateTime weekStart(const QDateTime& date, const Calendar& calendar) {
    const QDateTime day = calendar.startOfDay(date);
    const qint64 back = (calendar.weekday(day) + 5) % 7;
    return calendar.adding(-back, CalendarUnit::day, day).value_or(day);
}

QList<QDateTime> occurrences(Freq freq, qint64 interval, const QList<qint64>& days, const QDateTime& firstDay,
                             const std::optional<QDateTime>& until, const std::optional<qint64>& count, qint64 limit,
                             const Calendar& calendar) {
    // No reader makes an interval below 1; taken as every period, it cannot divide by zero.
    const qint64 every = std::max<qint64>(interval, 1);
    const QDateTime first = calendar.startOfDay(firstDay);
    const QDate firstDate = calendar.dayOf(first);
    const QDateTime firstWeek = weekStart(first, calendar);
    const qint64 most = count.value_or(limit);

    QList<QDateTime> result;
    QDateTime cursor = first;
    for (int step = 0; step < kMostDaysLooked; ++step) {
        if (qint64(result.size()) >= most) break;
        if (until && cursor > *until) break;
        const qint64 d = dayDistance(first, cursor, calendar);
        if (d >= 0) {
            std::optional<qint64> period;
            const QDate date = calendar.dayOf(cursor);
            switch (freq) {
            case Freq::daily:
                period = d;
                break;
            case Freq::weekly:
                if (days.contains(calendar.weekday(cursor) - 1))
                    period = dayDistance(firstWeek, weekStart(cursor, calendar), calendar) / 7;
                break;
            case Freq::monthly:
                if (date.day() == firstDate.day())
                    period = qint64(date.year() - firstDate.year()) * 12 + date.month() - firstDate.month();
                break;
            }
            if (period && *period % every == 0) result.append(cursor);
        }
        cursor = calendar.adding(1, CalendarUnit::day, cursor).value_or(cursor);
    }
    return result;
}

QList<QDateTime> occurrenceDays(const Facts& facts, const Calendar& calendar) {
    if (!facts.repeat) return {facts.day};
    std::optional<QDateTime> end = facts.until;
    if (!facts.until && !facts.count)
        end = calendar.adding(kYearOfDays, CalendarUnit::day, facts.day).value_or(facts.day);
    const QList<QDateTime> days = occurrences(facts.repeat->freq, facts.repeat->interval, facts.repeat->days, facts.day,
                                              end, facts.count, kDefaultLimit, calendar);
    return days.isEmpty() ? QList<QDateTime>{facts.day} : days;
}

}  // namespace velmora::QuickSentence
