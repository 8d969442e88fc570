#pragma once
// Whether an hour asked for in a capture is already taken on the calendar of the person it is
// for, what other hours are free, and the moves that slide a list of asked hours past what they
// collide with; with the texts the capture box shows for them. Pure: the caller passes the
// calendar (and, for the texts, the current instant).
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

#include "capture/task_sentence.h"
#include "foundation/calendar.h"
#include "models/connected_busy.h"
#include "models/free_slots.h"

namespace velmora {

// Sorts by start, keeping the order of equal starts.
void sortByStart(QList<FreeSlots::Interval>& intervals);

namespace TakenHour {

// One asked item; items without a start or an owner take no part in the check.
struct Item {
    std::optional<QDateTime> start;
    qint64 minutes = 0;
    QString title;
    std::optional<QUuid> owner;
    friend bool operator==(const Item&, const Item&) = default;
};

struct Clash {
    qint64 index = 0;  // the item's position in the list, undated items counted
    QDateTime asked;
    QUuid owner;
    ConnectedEvents::Busy with;  // the earliest of what the asked hour overlaps
    friend bool operator==(const Clash&, const Clash&) = default;
};

struct Choices {
    qint64 index = 0;                   // the clashing item's position in the list that was checked
    QDateTime asked;                    // the start asked for
    qint64 minutes = 0;                 // the length asked for
    QList<ConnectedEvents::Busy> with;  // what already occupies that time, by start
    QList<QDateTime> hours;             // up to three other starts, at most one a day
    friend bool operator==(const Choices&, const Choices&) = default;
};

// A person's calendar entries by person; a person missing from the map takes no part, one with
// an empty list is free everywhere.
using BusyMap = QHash<QUuid, QList<ConnectedEvents::Busy>>;
// Item position → the start the item would move to.
using MoveTable = QMap<qint64, QDateTime>;

struct CheckResult {
    QList<Clash> clashes;  // in item order
    MoveTable moves;       // empty when some item found no free hour in the week
    friend bool operator==(const CheckResult&, const CheckResult&) = default;
};

// The asked start when it is free for the asked length; otherwise the first free quarter hour
// of the asked day (up to 19:00, or midnight when asked from 19:00 on), then of the next seven
// days between 09:00 and 19:00. Searches use at least 15 minutes.
std::optional<QDateTime> firstFreeStart(const QDateTime& asked, qint64 minutes, const QList<FreeSlots::Interval>& busy,
                                        const Calendar& calendar);
// The earliest free start of the asked day and of following days, one a day, until `wanted`.
QList<QDateTime> freeStarts(const QDateTime& asked, qint64 minutes, const QList<FreeSlots::Interval>& busy,
                            qsizetype wanted, const Calendar& calendar);
// Only for a list with exactly one dated item, whose owner is in the map and whose hour is taken.
std::optional<Choices> choices(const QList<Item>& items, const BusyMap& busy, const Calendar& calendar);
// None when nothing clashes. Earlier items count as taken for later items of the same person.
std::optional<CheckResult> check(const QList<Item>& items, const BusyMap& busy, const Calendar& calendar);
// The results with the moved starts as their scheduledAt.
QList<NaturalTaskResult> applyMoves(const MoveTable& moves, QList<NaturalTaskResult> results);

// ---- texts ----
QStringList busyLines(const Choices& choices, const Calendar& calendar);
QString keepLabel(const Choices& choices, const Calendar& calendar);
QStringList choiceLabels(const Choices& choices, const QDateTime& now, const Calendar& calendar);
QString takenTitle(const QList<Clash>& clashes, const QHash<QUuid, QString>& names, const Calendar& calendar);
QString takenWarning(const QList<Clash>& clashes, const MoveTable& moves, const QHash<QUuid, QString>& names,
                     const Calendar& calendar);
QStringList moveLabels(const QList<Clash>& clashes, const MoveTable& moves, const QList<std::optional<QDateTime>>& starts,
                       const QDateTime& now, const Calendar& calendar);

}  // namespace TakenHour
}  // namespace velmora
