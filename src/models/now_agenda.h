#pragma once
// What is happening now and what comes next, for the coach: the headline (a running row, the gap
// before the next one, or a clear day), the other rows that still matter today, the late tasks
// and the block counts. Pure: "now" and the zone that defines days are arguments.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include "models/agenda_item.h"

namespace velmora {

// An open task past its deadline with no block among the day's blocks.
struct LateTask {
    QUuid id;
    QString title;
    qint64 daysOver = 0;  // calendar days from the deadline's day to today
    qint64 rescheduleCount = 0;

    // Fewer days over first, then more reschedules, then the given order.
    static QList<LateTask> select(const QList<TaskItem>& tasks, const QList<CalendarBlock>& blocks, const QDateTime& now,
                                  const QTimeZone& zone);
    friend bool operator==(const LateTask&, const LateTask&) = default;
};
size_t qHash(const LateTask& value, size_t seed = 0);

struct NowAgenda {
    struct Headline {
        enum class Case { running, gap, clear };
        Case kind = Case::clear;
        std::optional<AgendaItem> item;  // the running row, or the next row of a gap
        qint64 minutesLeft = 0;          // running: rounded up, never negative
        double elapsed = 0;              // running: 0 to 1
        qint64 minutes = 0;              // gap: rounded down, never negative
        bool hadPlan = false;            // clear: the agenda had any row

        static Headline running(const AgendaItem& item, qint64 minutesLeft, double elapsed) {
            return {Case::running, item, minutesLeft, elapsed, 0, false};
        }
        static Headline gap(const AgendaItem& before, qint64 minutes) { return {Case::gap, before, 0, 0, minutes, false}; }
        static Headline clear(bool hadPlan) { return {Case::clear, std::nullopt, 0, 0, 0, hadPlan}; }
        friend bool operator==(const Headline&, const Headline&) = default;
    };

    Headline headline = Headline::clear(false);
    QList<AgendaItem> later;
    QList<LateTask> late;
    qint64 done = 0;
    qint64 planned = 0;

    static NowAgenda empty() { return {}; }
    static NowAgenda build(const QList<CalendarBlock>& blocks, const QList<CalendarEvent>& events, const QList<TaskItem>& tasks,
                           const QList<ConnectedCalendarEvent>& connected, const QDateTime& now, const QTimeZone& zone);
    friend bool operator==(const NowAgenda&, const NowAgenda&) = default;
};
size_t qHash(const NowAgenda::Headline& value, size_t seed = 0);
size_t qHash(const NowAgenda& value, size_t seed = 0);

}  // namespace velmora
